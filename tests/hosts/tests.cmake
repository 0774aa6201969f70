add_executable(hosts_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/bad_image_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/bounded_run_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/headless_binary_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/runner_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/script_input_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/store_access_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/whole_game_test.cpp
)
target_link_libraries(hosts_tests PRIVATE headless_host test_support test_system GTest::gtest_main)
target_compile_definitions(hosts_tests PRIVATE DEFUSE_HEADLESS_BINARY="$<TARGET_FILE:defuse-headless>")
add_dependencies(hosts_tests defuse-headless)
gtest_discover_tests(hosts_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
