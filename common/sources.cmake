set(COMMON_SOURCES
  common/game_state.cpp
  common/screen.cpp
  common/sound.cpp
)
