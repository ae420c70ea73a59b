set(ENGINE_HEADLESS_SOURCES
  engine/headless/fixed_clock.cpp
  engine/headless/offscreen_renderer.cpp
  engine/headless/notification_list.cpp
  engine/headless/recording_device.cpp
)
