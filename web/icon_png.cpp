// The PNG writer of the icon renderer when it is built for node at the browser build's time (the
// browser build has no image library): the rows, each with PNG's "up" filter, deflated by node's own
// zlib and written straight to the real file system.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/host.hpp"

namespace {

// 0 when written, else an errno-like code printed by the caller.
EM_JS(int, pyx_write_png, (const char* path, int width, int height, const uint8_t* rows, int size), {
    const fs = require('fs');
    const zlib = require('zlib');
    const crcTable = new Int32Array(256);
    for (let n = 0; n < 256; n++) {
        let c = n;
        for (let k = 0; k < 8; k++) c = (c & 1) ? (0xEDB88320 ^ (c >>> 1)) : (c >>> 1);
        crcTable[n] = c;
    }
    const chunk = function(type, data) {
        const out = Buffer.alloc(12 + data.length);
        out.writeUInt32BE(data.length, 0);
        out.write(type, 4, 'latin1');
        data.copy(out, 8);
        let c = -1;
        for (let i = 4; i < 8 + data.length; i++) c = crcTable[(c ^ out[i]) & 255] ^ (c >>> 8);
        out.writeUInt32BE((c ^ -1) >>> 0, 8 + data.length);
        return out;
    };
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header[8] = 8;   // bits per channel
    header[9] = 6;   // RGBA
    const pixels = zlib.deflateSync(Buffer.from(HEAPU8.subarray(rows, rows + size)), {level: 9});
    const file = UTF8ToString(path);
    try {
        fs.writeFileSync(file + '.tmp', Buffer.concat([
            Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header), chunk('IDAT', pixels),
            chunk('IEND', Buffer.alloc(0))]));
        fs.renameSync(file + '.tmp', file);
        return 0;
    } catch (e) {
        return e.errno ? -e.errno : 1;
    }
});

}  // namespace

namespace engine {

bool writePngWithAlpha(const Bitmap& image, const std::string& path, std::string& error) {
    const size_t stride = size_t(image.width) * 4;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != stride * size_t(image.height)) {
        error = "no picture to write to " + path;
        return false;
    }
    // The art's vertical gradients make the "up" filter pack well.
    std::vector<uint8_t> rows;
    rows.reserve((stride + 1) * size_t(image.height));
    for (int y = 0; y < image.height; ++y) {
        rows.push_back(2);
        const uint8_t* row = &image.rgba[size_t(y) * stride];
        for (size_t i = 0; i < stride; ++i) rows.push_back(uint8_t(row[i] - (y > 0 ? row[i - stride] : 0)));
    }
    const int code = pyx_write_png(path.c_str(), image.width, image.height, rows.data(), int(rows.size()));
    if (code != 0) {
        error = "cannot write " + path + " (" + std::to_string(code) + ")";
        return false;
    }
    return true;
}

}  // namespace engine
