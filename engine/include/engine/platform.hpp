#pragma once
// The set of services one platform (desktop, headless, browser) hands the engine.
#include <functional>
#include <memory>
#include <string>

#include "engine/audio.hpp"
#include "engine/device.hpp"
#include "engine/locale.hpp"
#include "engine/render.hpp"
#include "engine/store.hpp"

namespace engine {

class Input;

// What a window reports besides input.
enum class AppEvent { None, Pause, Resume, Quit };

struct Services {
    std::unique_ptr<Store> store;
    std::unique_ptr<Locale> locale;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Device> device;
    std::unique_ptr<AudioDevice> audio;   // never null (NullAudio when there is none)
    std::unique_ptr<Renderer> renderer;   // may be null: nothing is drawn
    std::string dataDir;                  // the persistent data folder
    // Encodes a 24-bit RGB image as PNG and writes it (to a temporary name, then renamed).
    std::function<bool(const RgbImage& image, const std::string& path, std::string& error)> writePng;
    // Hands the heap that is free again back to the system; called once a scene and its assets
    // are in place (what loading it and dropping the last one freed). May be empty.
    std::function<void()> trimMemory;
};

}  // namespace engine
