add_executable(app_tests ${CMAKE_CURRENT_SOURCE_DIR}/app/game_app_test.cpp
                         ${CMAKE_CURRENT_SOURCE_DIR}/app/game_settings_test.cpp)
target_link_libraries(app_tests PRIVATE test_support test_system GTest::gtest_main)
gtest_discover_tests(app_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
