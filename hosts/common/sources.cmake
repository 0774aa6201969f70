# What every host of the game shares: the command-line options common to all
# and the engine set-up they make, the seed line and the exit statuses, the
# game's asset folder, the script language (its reader and its executor), the
# game's start-up, the event log with its node dumps, and for the hosts with
# a window the letterbox that places the game's frame in it and maps points
# back through it, the touches it holds and the frame pacing. Plain C++17
# over the game alone, no window, sound or drawing library, so that any host
# (the headless runner, the desktop window, a page in a browser) builds on it.
add_library(host_common STATIC
  hosts/common/asset_folder.cpp
  hosts/common/event_log.cpp
  hosts/common/frame_pacing.cpp
  hosts/common/game_start.cpp
  hosts/common/letterbox.cpp
  hosts/common/options.cpp
  hosts/common/program_file.cpp
  hosts/common/script.cpp
  hosts/common/script_executor.cpp
  hosts/common/touch_tracker.cpp
)
defuse_layer(host_common hosts/common)
target_link_libraries(host_common PUBLIC game)
# Where a program finds the game's assets, from the install layout.
file(RELATIVE_PATH installed_assets "/${DEFUSE_PROGRAM_DIR}" "/${DEFUSE_ASSET_DIR}")
target_compile_definitions(host_common PRIVATE DEFUSE_ASSETS_BESIDE_PROGRAM="${DEFUSE_ASSET_DIR}"
                           DEFUSE_ASSETS_FROM_INSTALLED_PROGRAM="${installed_assets}")
