set(STAGE_FRAME_SOURCES
  stages/levels.cpp
  stages/stage_frame.cpp
)
