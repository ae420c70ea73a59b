set(PLAYER_SOURCES
  player/register.cpp
)
