# What the hosts share without a window system.
add_executable(host_common_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/common/frame_pacing_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/common/letterbox_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/hosts/common/touch_tracker_test.cpp
)
target_link_libraries(host_common_tests PRIVATE host_common GTest::gtest_main)
gtest_discover_tests(host_common_tests NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60)
