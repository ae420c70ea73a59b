#include "engine/host.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "engine/log.hpp"

namespace engine {

namespace fs = std::filesystem;

DataFolderLock::DataFolderLock(const std::string& dataDir, const std::string& appName) {
    fs::path dir = dataDir.empty() ? fs::path(".") : fs::path(dataDir);
    std::error_code ec;
    fs::create_directories(dir, ec);
    m_path = (dir / (appName + ".lock")).string();
    // Close-on-exec: a viewer or a timer started from the game must not keep the folder locked after
    // the game has ended.
    m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        // A folder without a lock file cannot take the store or the reminders either; the store says
        // so in its own line.
        Log::info(fmt::format("no lock on the data folder: {} cannot be opened ({})", m_path, std::strerror(errno)));
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        // The holder's process id, for the line that a second copy prints.
        const std::string pid = fmt::format("{}\n", ::getpid());
        if (::ftruncate(m_fd, 0) != 0 || ::pwrite(m_fd, pid.data(), pid.size(), 0) != ssize_t(pid.size()))
            Log::info(fmt::format("cannot write the process id into {}", m_path));
        return;
    }
    const int err = errno;
    if (err == EWOULDBLOCK) {
        char buf[32] = {};
        const ssize_t n = ::pread(m_fd, buf, sizeof buf - 1, 0);
        m_holder = n > 0 ? std::atol(buf) : 0;
        m_busy = true;
    } else {
        Log::info(fmt::format("no lock on the data folder: {} cannot be locked ({})", m_path, std::strerror(err)));
    }
    ::close(m_fd);
    m_fd = -1;
}

DataFolderLock::~DataFolderLock() {
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace engine
