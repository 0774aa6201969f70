set(SEARCH_SOURCES
  stages/search/search_stage.cpp
)
