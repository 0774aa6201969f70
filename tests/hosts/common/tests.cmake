# What the hosts share, tested on its own library: the options, the asset
# folder, the event log and the script language need no host.
add_executable(host_common_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/common/asset_folder_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/common/event_log_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/common/options_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/common/script_test.cpp
)
target_link_libraries(host_common_tests PRIVATE host_common test_system GTest::gtest_main)
target_compile_definitions(host_common_tests PRIVATE DEFUSE_ASSETS_DIR="${DEFUSE_ASSETS_DIR}")
gtest_discover_tests(host_common_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
