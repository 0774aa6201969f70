# What every host shares (options and engine set-up, game start-up, the
# script language, the event log and node dumps), then the headless runner.
add_library(host_support STATIC
  hosts/headless/asset_folder.cpp
  hosts/headless/event_log.cpp
  hosts/headless/game_start.cpp
  hosts/headless/headless_game.cpp
  hosts/headless/options.cpp
  hosts/headless/runner.cpp
  hosts/headless/script.cpp
  hosts/headless/script_executor.cpp
)
target_include_directories(host_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(host_support PUBLIC game)

if(NOT EMSCRIPTEN)
  add_executable(defuse-headless hosts/headless/main.cpp)
  target_link_libraries(defuse-headless PRIVATE host_support)
endif()
