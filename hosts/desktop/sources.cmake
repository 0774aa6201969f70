# defuse: the desktop host on SDL2. The drawing back end, sound and input
# live here, beside the engine, which never includes SDL; what a frame shows
# is the hosts' common drawing (hosts/common/drawing).
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf SDL2_mixer)

set(DESKTOP_SOURCES
  hosts/desktop/desktop_host.cpp
  hosts/desktop/frame_renderer.cpp
  hosts/desktop/input_mapper.cpp
  hosts/desktop/options.cpp
  hosts/desktop/particle_compositor.cpp
  hosts/desktop/png_file.cpp
  hosts/desktop/quad_painter.cpp
  hosts/desktop/script_player.cpp
  hosts/desktop/sdl_audio.cpp
  hosts/desktop/sdl_backend.cpp
  hosts/desktop/ttf_text.cpp
  hosts/desktop/window_geometry.cpp
)
add_library(desktop_host STATIC ${DESKTOP_SOURCES})
defuse_layer(desktop_host hosts/desktop)
target_link_libraries(desktop_host PUBLIC host_common host_drawing PkgConfig::SDL2)

add_executable(defuse hosts/desktop/main.cpp)
target_link_libraries(defuse PRIVATE desktop_host)
