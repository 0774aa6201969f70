# defuse-monkey: seeded random play of the whole game, for QA. It reads what
# the running screen offers from the game's own nodes and tables.
add_library(monkey STATIC
  tools/monkey/random_player.cpp
  tools/monkey/screen_offers.cpp
  tools/monkey/trace_check.cpp
)
defuse_layer(monkey tools/monkey)
target_link_libraries(monkey PUBLIC headless_host)

add_executable(defuse-monkey tools/monkey/main.cpp)
target_link_libraries(defuse-monkey PRIVATE monkey)
