/*
 * Returns the first data folder that is named, without creating it or checking that it exists; a
 * home that cannot be found ends as the current folder.
 */
#include "data_dir.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

namespace engine {

namespace {
std::string env(const char* name) {
    const char* v = std::getenv(name);
    // An unset variable gives null, and folding it into empty leaves callers one case to test.
    return v ? v : "";
}

std::string homeDir() {
    if (std::string home = env("HOME"); !home.empty()) return home;
    // A service started without a login environment still has a home in the password database.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return ".";
}
}  // namespace

std::string resolveDataDir(const std::string& appName, const std::string& cliDataDir) {
    if (!cliDataDir.empty()) return cliDataDir;
    std::string variable;
    // The cast matters where char is signed: toupper is undefined for negative values other than
    // EOF.
    for (char ch : appName) variable += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    variable += "_DATA_DIR";
    if (std::string dir = env(variable.c_str()); !dir.empty()) return dir;
    if (std::string xdg = env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') return xdg + "/" + appName;
    return homeDir() + "/.local/share/" + appName;
}

}  // namespace engine
