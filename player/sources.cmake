set(PLAYER_SOURCES
  player/register.cpp
  player/time_bala.cpp
  player/mana_bar.cpp
  player/projectiles.cpp
  player/movement.cpp
  player/compro_capsula.cpp
)
