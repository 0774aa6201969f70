set(APP_SOURCES
  app/game_app.cpp
)
