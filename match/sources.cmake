set(MATCH_SOURCES
  match/register.cpp
  match/game_manager.cpp
  match/spawvirus.cpp
  match/time_effects.cpp
)
