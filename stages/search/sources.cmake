set(SEARCH_SOURCES
  stages/search/search_levels.cpp
  stages/search/search_stage.cpp
)
