# The rules random play is judged by, the soak targets and the player's way
# to them.
add_executable(tools_tests ${CMAKE_CURRENT_SOURCE_DIR}/tools/random_player_test.cpp
                           ${CMAKE_CURRENT_SOURCE_DIR}/tools/trace_check_test.cpp)
target_link_libraries(tools_tests PRIVATE monkey test_system GTest::gtest_main)
gtest_discover_tests(tools_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)

# defuse-monkey's options: the replay line, and the files it may not share.
add_executable(monkey_options_tests ${CMAKE_CURRENT_SOURCE_DIR}/tools/monkey_options_test.cpp)
target_link_libraries(monkey_options_tests PRIVATE test_system GTest::gtest_main)
target_compile_definitions(monkey_options_tests PRIVATE DEFUSE_MONKEY_BINARY="$<TARGET_FILE:defuse-monkey>"
                           DEFUSE_HEADLESS_BINARY="$<TARGET_FILE:defuse-headless>")
add_dependencies(monkey_options_tests defuse-monkey defuse-headless)
gtest_discover_tests(monkey_options_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)

# Random play of the whole game through defuse-monkey: over a hundred runs,
# some soaking one stage; labelled with the other long tests.
add_executable(monkey_tests ${CMAKE_CURRENT_SOURCE_DIR}/tools/monkey_test.cpp)
target_link_libraries(monkey_tests PRIVATE game test_system GTest::gtest_main)
target_compile_definitions(monkey_tests PRIVATE DEFUSE_MONKEY_BINARY="$<TARGET_FILE:defuse-monkey>"
                           DEFUSE_HEADLESS_BINARY="$<TARGET_FILE:defuse-headless>")
add_dependencies(monkey_tests defuse-monkey defuse-headless)
gtest_discover_tests(monkey_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES LABELS robustness TIMEOUT 300)
