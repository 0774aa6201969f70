add_executable(screens_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/screens/home_screen_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/screens/level_screen_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/screens/loading_screen_test.cpp
)
target_link_libraries(screens_tests PRIVATE test_support GTest::gtest_main)
gtest_discover_tests(screens_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
