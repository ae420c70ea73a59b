set(CORE_SOURCES
  core/language.cpp
  core/traductor_multy.cpp
  core/register.cpp
  core/vocabulary.cpp
)
