set(DEFUSAL_SOURCES
  stages/defusal/defusal_stage.cpp
  stages/defusal/level_complete.cpp
)
