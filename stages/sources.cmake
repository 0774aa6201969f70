set(STAGE_FRAME_SOURCES
  stages/stage_frame.cpp
)
