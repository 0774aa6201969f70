# The drawing every host shares: the frame walk, the stand-ins and the
# interface a host's back end implements (draw_backend.h). Plain C++17 on
# the game and the hosts' common part (where the frame lies in a window:
# its letterbox), no platform library, so that every host builds it.
set(HOST_DRAWING_SOURCES
  hosts/common/drawing/frame_walk.cpp
  hosts/common/drawing/label_covers.cpp
  hosts/common/drawing/stand_in.cpp
  hosts/common/drawing/stand_in_painter.cpp
  hosts/common/drawing/wire_marks.cpp
)
add_library(host_drawing STATIC ${HOST_DRAWING_SOURCES})
defuse_layer(host_drawing hosts/common/drawing)
target_link_libraries(host_drawing PUBLIC host_common)
