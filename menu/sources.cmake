set(MENU_SOURCES
  menu/register.cpp
  menu/menu.cpp
  menu/first_start.cpp
  menu/characters.cpp
  menu/meta.cpp
  menu/musi_efect.cpp
)
