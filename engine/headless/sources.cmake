set(ENGINE_HEADLESS_SOURCES
  engine/headless/headless_platform.cpp
  engine/headless/recording_device.cpp
)
