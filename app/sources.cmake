set(APP_SOURCES
  app/game_app.cpp
  app/scene_wiring.cpp
)
