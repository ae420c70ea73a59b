set(ART_SOURCES
  art/creatures.cpp
  art/items.cpp
  art/playfield.cpp
)
