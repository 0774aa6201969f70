# The level list and what the other layers read of it.
add_executable(stages_tests ${CMAKE_CURRENT_LIST_DIR}/levels_test.cpp)
target_link_libraries(stages_tests PRIVATE test_support GTest::gtest_main)
gtest_discover_tests(stages_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
