set(MATCH_SOURCES
  match/register.cpp
)
