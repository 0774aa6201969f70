set(COMMON_SOURCES
  common/game_state.cpp
  common/scene_links.cpp
  common/screen.cpp
  common/sound.cpp
)
