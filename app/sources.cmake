set(APP_SOURCES
  app/game_app.cpp
  app/game_reset.cpp
  app/game_settings.cpp
  app/scene_wiring.cpp
)
