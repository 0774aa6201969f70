set(STAGE_FRAME_SOURCES
  stages/levels.cpp
  stages/pause_button.cpp
  stages/stage_frame.cpp
)
