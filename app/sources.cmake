set(APP_LIB_SOURCES
  app/register.cpp
  app/cli.cpp
  app/scenario.cpp
  app/game_app.cpp
  app/autoplay.cpp
  app/soak.cpp
)
