add_executable(common_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/common/screen_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/common/sound_test.cpp
)
target_link_libraries(common_tests PRIVATE test_support GTest::gtest_main)
gtest_discover_tests(common_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
