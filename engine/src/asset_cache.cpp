/*
 * Keeps generated bitmaps and sounds as binary files, one per key, in a single folder. The callers
 * build a key with keyFor, try load, and save what they had to generate. setDir must come first,
 * because it also takes the build stamp that goes into the keys. A file is a magic number, two
 * 32-bit numbers and the raw elements, in the machine's own byte order.
 */
#include "asset_cache.hpp"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace engine {

namespace {

uint64_t fnv1a(const std::string& s, uint64_t h = 1469598103934665603ull) {
    // Unsigned, so that bytes above 127 hash alike whether or not plain char is signed.
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The program's own size and time: a rebuilt generator invalidates everything it made.
uint64_t buildStamp() {
    struct stat st {};
    // This path is the running program on Linux. Where it cannot be read the stamp is 0 and keys
    // depend on the asset alone.
    if (::stat("/proc/self/exe", &st) != 0) return 0;
    return uint64_t(st.st_size) * 1000003ull ^ uint64_t(st.st_mtime);
}

constexpr uint32_t kBitmapMagic = 0x42585950;  // "PYXB"
constexpr uint32_t kPcmMagic = 0x53585950;     // "PYXS"

// `count` turns the two header numbers into the number of elements to read, so one reader serves
// both formats.
template <class T>
bool readAll(const std::string& path, uint32_t magic, uint32_t& a, uint32_t& b, std::vector<T>& data, size_t count(uint32_t, uint32_t)) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    uint32_t m = 0;
    in.read(reinterpret_cast<char*>(&m), 4);
    in.read(reinterpret_cast<char*>(&a), 4);
    in.read(reinterpret_cast<char*>(&b), 4);
    if (!in || m != magic) return false;
    size_t n = count(a, b);
    // Checked before resizing, so a damaged header cannot demand a huge buffer. The limit is in
    // elements: a 4096x4096 bitmap at four per pixel just fits.
    if (n > (64u << 20)) return false;
    data.resize(n);
    in.read(reinterpret_cast<char*>(data.data()), std::streamsize(n * sizeof(T)));
    // Bytes left over also mean that the file does not match its header.
    return bool(in) && in.peek() == EOF;
}

template <class T>
void writeAll(const std::string& dir, const std::string& path, uint32_t magic, uint32_t a, uint32_t b, const std::vector<T>& data) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Written under another name and renamed when complete, so an interrupted write does not leave
    // half an entry under the real name.
    std::string tmp = path + ".tmp";
    {
        // The inner scope closes the stream, and so flushes it, before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(reinterpret_cast<const char*>(&magic), 4);
        out.write(reinterpret_cast<const char*>(&a), 4);
        out.write(reinterpret_cast<const char*>(&b), 4);
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size() * sizeof(T)));
        if (!out) {
            out.close();
            std::filesystem::remove(tmp, ec);
            return;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) std::filesystem::remove(tmp, ec);
}

}  // namespace

void AssetCache::setDir(std::string dir) {
    m_dir = std::move(dir);
    m_build = buildStamp();
}

std::string AssetCache::keyFor(const std::string& name, const nlohmann::json& desc) const {
    std::string safe;
    // Makes the name fit for a file name: "ui/coin" becomes "ui_coin".
    for (char c : name) safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') ? c : '_';
    // The build stamp alters the hash's starting value. The default json type sorts object keys,
    // so their order in the source does not change the key.
    return fmt::format("{}-{:016x}", safe, fnv1a(desc.dump(), m_build ^ 1469598103934665603ull));
}

bool AssetCache::has(const std::string& key, bool sound) const {
    std::error_code ec;
    return enabled() && std::filesystem::exists(m_dir + "/" + key + (sound ? ".sound" : ".sprite"), ec);
}

bool AssetCache::load(const std::string& key, Bitmap& out) const {
    if (!enabled()) return false;
    uint32_t w = 0, h = 0;
    // On failure `out` may already have been resized or partly filled, so callers must not use it.
    if (!readAll(m_dir + "/" + key + ".sprite", kBitmapMagic, w, h, out.rgba,
                 [](uint32_t x, uint32_t y) { return size_t(x) * y * 4; }))
        return false;
    out.width = int(w);
    out.height = int(h);
    return w > 0 && h > 0;
}

bool AssetCache::load(const std::string& key, Pcm& out) const {
    if (!enabled()) return false;
    uint32_t rate = 0, n = 0;
    if (!readAll(m_dir + "/" + key + ".sound", kPcmMagic, rate, n, out.samples, [](uint32_t, uint32_t c) { return size_t(c); }))
        return false;
    out.sampleRate = int(rate);
    return rate > 0;
}

void AssetCache::save(const std::string& key, const Bitmap& b) const {
    if (enabled()) writeAll(m_dir, m_dir + "/" + key + ".sprite", kBitmapMagic, uint32_t(b.width), uint32_t(b.height), b.rgba);
}

void AssetCache::save(const std::string& key, const Pcm& p) const {
    if (enabled()) writeAll(m_dir, m_dir + "/" + key + ".sound", kPcmMagic, uint32_t(p.sampleRate), uint32_t(p.samples.size()), p.samples);
}

}  // namespace engine
