# defuse-headless: the game on the virtual clock, driven by a script, its
# events printed. The game itself as the runner plays it (headless_game.h) is
# a library of its own: the random player and the tests play on it too.
add_library(headless_host STATIC
  hosts/headless/headless_game.cpp
  hosts/headless/runner.cpp
)
defuse_layer(headless_host hosts/headless)
target_link_libraries(headless_host PUBLIC host_common)

add_executable(defuse-headless hosts/headless/main.cpp)
target_link_libraries(defuse-headless PRIVATE headless_host)
