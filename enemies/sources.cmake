set(ENEMIES_SOURCES
  enemies/register.cpp
  enemies/enemy.cpp
  enemies/wanderers.cpp
  enemies/efecto_virus.cpp
)
