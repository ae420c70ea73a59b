/*
 * Finds the content folder by trying candidates in order and taking the first with a config.json.
 * The search starts from the running program's own folder, not the working directory.
 */
#include "app/content_dir.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

// Set by the build: the content folder relative to the installed program's folder, and its absolute
// place under the configured prefix.
#ifndef PYXALO_CONTENT_RELDIR
#define PYXALO_CONTENT_RELDIR "../share/pyxalo/content"
#endif
#ifndef PYXALO_CONTENT_INSTALLDIR
#define PYXALO_CONTENT_INSTALLDIR "/usr/local/share/pyxalo/content"
#endif

namespace app {

namespace fs = std::filesystem;

std::string programDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return exe.parent_path().string();
}

std::vector<std::string> contentCandidates(const std::string& dir) {
    std::vector<std::string> out;
    // A variable set to nothing counts as unset.
    if (const char* env = std::getenv("PYXALO_CONTENT_DIR"); env && *env) out.emplace_back(env);
    // Without a program folder, the two places relative to it are skipped.
    if (!dir.empty()) {
        out.push_back((fs::path(dir) / "content").string());
        out.push_back((fs::path(dir) / PYXALO_CONTENT_RELDIR).lexically_normal().string());
    }
    out.emplace_back(PYXALO_CONTENT_INSTALLDIR);
    return out;
}

std::string findContentDir(std::string& tried) {
    tried.clear();
    for (const std::string& c : contentCandidates(programDir())) {
        std::error_code ec;
        // With the error code overload, a folder that cannot be examined counts as a miss instead
        // of throwing.
        if (fs::is_regular_file(fs::path(c) / "config.json", ec)) return c;
        tried += (tried.empty() ? "" : ", ") + c;
    }
    return {};
}

}  // namespace app
