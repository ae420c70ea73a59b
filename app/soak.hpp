#pragma once
// The soak: the bot plays match after match in one world, moving between scenes only through the
// game's own controls, as a player would: the menu's level control, the match, the game-over panel's
// "play again", a second match, the panel's "menu", and on to the next level. After each match one
// JSON line gives the match number, the level, the score and the resident memory; a last line says
// whether resident memory stayed flat from the tenth match on.
#include <cstdint>
#include <optional>
#include <ostream>

namespace engine {
class World;
}

namespace app {

struct SoakOptions {
    int matches = 12;
    std::optional<double> maxSeconds;  // each match: the bot gives up after this much game time
    float frameDt = 1.0f / 60.0f;
};

// Memory counts as flat when the largest resident size over matches 10..M exceeds the one after
// match 10 by less than this.
inline constexpr int64_t kSoakFlatBytes = 2 * 1024 * 1024;

// The resident memory of this process in bytes (0 where /proc is not available).
int64_t residentBytes();

// Plays `options.matches` matches; returns 0 when every match ended and memory stayed flat, else 1.
int runSoak(engine::World& world, const SoakOptions& options, std::ostream& out);

}  // namespace app
