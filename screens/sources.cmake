set(SCREENS_SOURCES
  screens/home_screen.cpp
  screens/level_screen.cpp
  screens/loading_screen.cpp
)
