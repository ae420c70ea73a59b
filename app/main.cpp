// Reads the command line and starts the game.
#include <cstdio>

#include "app/cli.hpp"
#include "app/game_app.hpp"

int main(int argc, char** argv) {
    std::string error;
    auto options = app::parseCommandLine(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "pyxalo: %s\n", error.c_str());
        return 2;
    }
    return app::run(*options);
}
