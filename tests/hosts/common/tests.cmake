# What the hosts share, tested on its own library: the options, the asset
# folder, the event log, the script language, the letterbox, the touches a
# window holds and the frame pacing need no host.
add_executable(host_common_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/common/asset_folder_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/common/event_log_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/common/frame_pacing_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/common/letterbox_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/common/options_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/common/script_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/common/touch_tracker_test.cpp
)
target_link_libraries(host_common_tests PRIVATE host_common test_system GTest::gtest_main)
target_compile_definitions(host_common_tests PRIVATE DEFUSE_ASSETS_DIR="${DEFUSE_ASSETS_DIR}")
gtest_discover_tests(host_common_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)

# The frame every window host draws, through a back end that records it:
# no platform library takes part.
add_executable(host_drawing_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/common/drawing/frame_walk_test.cpp
)
target_link_libraries(host_drawing_tests PRIVATE host_drawing test_support GTest::gtest_main)
gtest_discover_tests(host_drawing_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
