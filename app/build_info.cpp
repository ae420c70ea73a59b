/*
 * Builds the one-line version text from three macros that the build may define, leaving out
 * whichever of the commit and build type is empty.
 */
#include "app/build_info.hpp"

#ifndef PYXALO_VERSION
#define PYXALO_VERSION "unknown"
#endif
#ifndef PYXALO_COMMIT
#define PYXALO_COMMIT ""
#endif
#ifndef PYXALO_BUILD_TYPE
#define PYXALO_BUILD_TYPE ""
#endif

namespace app {

std::string versionText() {
    std::string build;
    if (*PYXALO_COMMIT) build = std::string("commit ") + PYXALO_COMMIT;
    // The comma appears only when a commit precedes it.
    if (*PYXALO_BUILD_TYPE) build += (build.empty() ? "" : ", ") + std::string(PYXALO_BUILD_TYPE);
    std::string text = std::string("pyxalo ") + PYXALO_VERSION;
    if (!build.empty()) text += " (" + build + ")";
    return text;
}

}  // namespace app
