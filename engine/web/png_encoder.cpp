/*
 * Turns an RGB picture into PNG bytes and stores them twice, as a file and as a browser database
 * entry. The encoder builds one zlib stream of uncompressed blocks in memory, then wraps it in
 * length-and-checksum chunks. The writer encodes first, so a rejected picture touches no file, and
 * it hands the bytes to IndexedDB only after the rename has succeeded. That database copy finishes
 * later, in browser callbacks, and its outcome is not reported back.
 */
#include "png_encoder.hpp"

#include <emscripten.h>

#include <array>
#include <cstdio>

namespace engine {

namespace {

// The slice copies the bytes out of the heap before returning, because the caller's vector is gone
// by the time the database opens.
EM_JS(void, pyx_files_keep, (const char* name, const uint8_t* data, int size), {
    const key = UTF8ToString(name);
    const blob = new Blob([HEAPU8.slice(data, data + size)], {type: "image/png"});
    if (!window.indexedDB) return;
    const open = indexedDB.open("pyxalo", 1);
    open.onupgradeneeded = function() { open.result.createObjectStore("files"); };
    open.onsuccess = function() {
        const db = open.result;
        const tx = db.transaction("files", "readwrite");
        // The key is the bare file name, so saving the same name again replaces the earlier
        // picture.
        tx.objectStore("files").put(blob, key);
        tx.oncomplete = function() { db.close(); };
        tx.onerror = function() { db.close(); };
    };
});

const std::array<uint32_t, 256>& crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// Returns the running value without the final inversion; chunk() applies that.
uint32_t crc(const uint8_t* data, size_t size, uint32_t c = 0xFFFFFFFFu) {
    const auto& t = crcTable();
    for (size_t i = 0; i < size; ++i) c = t[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    put32(out, uint32_t(size));
    // An index rather than a pointer, since the inserts may reallocate. The checksum covers type
    // and data but not the length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    put32(out, crc(out.data() + start, size + 4) ^ 0xFFFFFFFFu);
}

}  // namespace

std::vector<uint8_t> encodePngRgb(const RgbImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != size_t(image.width) * size_t(image.height) * 3)
        return {};
    const size_t row = size_t(image.width) * 3;
    // Each row is its filter byte (0: none) and the pixels.
    const size_t raw = (row + 1) * size_t(image.height);
    constexpr size_t kBlock = 65535;
    // Rounds up: 300x100 pixels give 901 * 100 = 90100 raw bytes, so two blocks of 65535 and
    // 24565.
    const size_t blocks = (raw + kBlock - 1) / kBlock;

    std::vector<uint8_t> z;
    z.reserve(2 + raw + blocks * 5 + 4);
    z.push_back(0x78);  // deflate, 32 KiB window
    z.push_back(0x01);  // no preset dictionary, fastest; 0x7801 is a multiple of 31
    uint32_t a = 1, b = 0;  // Adler-32 of the uncompressed data
    size_t left = raw, x = 0, y = 0;
    while (left > 0) {
        const size_t n = std::min(left, kBlock);
        left -= n;
        // Only the last block carries the final flag. Its length follows low byte first, then the
        // complement: 65535 is FF FF 00 00.
        z.push_back(left == 0 ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        for (size_t i = 0; i < n; ++i) {
            // x counts positions in the output row, where 0 is the filter byte, so pixel bytes sit
            // one lower in the image.
            const uint8_t v = x == 0 ? uint8_t(0) : image.rgb[y * row + x - 1];
            z.push_back(v);
            a = (a + v) % 65521;
            b = (b + a) % 65521;
            if (++x == row + 1) {
                x = 0;
                ++y;
            }
        }
    }
    put32(z, (b << 16) | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.reserve(png.size() + z.size() + 64);
    std::vector<uint8_t> header;
    put32(header, uint32_t(image.width));
    put32(header, uint32_t(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
    chunk(png, "IHDR", header.data(), header.size());
    chunk(png, "IDAT", z.data(), z.size());
    chunk(png, "IEND", nullptr, 0);
    return png;
}

bool writeWebPng(const RgbImage& image, const std::string& path, std::string& error) {
    const std::vector<uint8_t> png = encodePngRgb(image);
    if (png.empty()) {
        error = "the picture is empty";
        return false;
    }
    const std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        error = "cannot write " + tmp;
        return false;
    }
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // The file is closed even after a short write, and the rename runs only once both have
    // succeeded.
    if (std::fclose(f) != 0 || !ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        error = "cannot write " + path;
        return false;
    }
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    pyx_files_keep(name.c_str(), png.data(), int(png.size()));
    return true;
}

}  // namespace engine
