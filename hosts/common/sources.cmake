# What the hosts share that needs no window system: the letterbox that
# places the game's frame in a window and maps points back through it, the
# touches a window holds, and the frame pacing.
add_library(host_common STATIC
  hosts/common/frame_pacing.cpp
  hosts/common/letterbox.cpp
  hosts/common/touch_tracker.cpp
)
target_include_directories(host_common PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(host_common PUBLIC engine)
