set(COMMON_SOURCES
  common/game_state.cpp
  common/progress.cpp
  common/screen.cpp
  common/sound.cpp
)
