#pragma once
#include "app/cli.hpp"

namespace app {

// Runs the program for parsed options; returns the process exit code.
int run(const Options& options);

}  // namespace app
