set(MENU_SOURCES
  menu/register.cpp
)
