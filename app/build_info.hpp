#pragma once
#include <string>

namespace app {

// "pyxalo 1.0.0 (commit 0123abcd, Release)": the version CMake holds and how this binary was built.
std::string versionText();

}  // namespace app
