/*
 * Turns RGB pixels into a PNG by copying them to an off-page canvas that the browser encodes. The
 * copy is done before the call returns, so the caller may then free its pixels; encoding, the file
 * write and the IndexedDB copy follow in callbacks. Until the file is written or has failed, its
 * promise stands in window.pyxaloPngPending under the path, resolving to true or false.
 */
#include "png_writer.hpp"

#include <emscripten.h>

#include <cstddef>

namespace engine {

namespace {

// The pixels go onto an opaque canvas, so the browser writes a 24-bit RGB PNG without alpha.
EM_JS(int, pyx_png_write, (const char* pathPtr, const uint8_t* rgb, int width, int height), {
    const path = UTF8ToString(pathPtr);
    const name = path.substring(path.lastIndexOf("/") + 1);
    try {
        FS.unlink(path);
    } catch (e) {
    }
    let canvas;
    try {
        canvas = document.createElement("canvas");
        canvas.width = width;
        canvas.height = height;
        const ctx = canvas.getContext("2d", {alpha: false});
        const pixels = ctx.createImageData(width, height);
        const out = pixels.data;
        const src = HEAPU8.subarray(rgb, rgb + width * height * 3);
        // RGB steps by 3 and RGBA by 4: the third pixel reads bytes 6 to 8 and fills 8 to 11.
        for (let i = 0, j = 0; j < src.length; i += 4, j += 3) {
            out[i] = src[j];
            out[i + 1] = src[j + 1];
            out[i + 2] = src[j + 2];
            out[i + 3] = 255;
        }
        ctx.putImageData(pixels, 0, 0);
    } catch (e) {
        return 0;
    }
    const keep = function(blob) {
        if (!window.indexedDB) return;
        const open = indexedDB.open("pyxalo", 1);
        open.onupgradeneeded = function() { open.result.createObjectStore("files"); };
        open.onsuccess = function() {
            const db = open.result;
            const tx = db.transaction("files", "readwrite");
            tx.objectStore("files").put(blob, name);
            tx.oncomplete = function() { db.close(); };
            tx.onerror = function() { db.close(); };
        };
    };
    const pending = new Promise(function(resolve) {
        canvas.toBlob(function(blob) {
            if (!blob) {
                console.warn("the picture for " + path + " could not be encoded");
                resolve(false);
                return;
            }
            blob.arrayBuffer().then(function(buffer) {
                // Written beside and renamed over, as on the desktop.
                FS.writeFile(path + ".tmp", new Uint8Array(buffer));
                FS.rename(path + ".tmp", path);
                // Not waited for: the promise reports the file alone, whatever becomes of the
                // IndexedDB copy.
                keep(blob);
                resolve(true);
            }).catch(function(e) {
                console.warn("cannot write " + path + ": " + e);
                resolve(false);
            });
        }, "image/png");
    });
    const all = window.pyxaloPngPending = window.pyxaloPngPending || {};
    all[path] = pending;
    pending.then(function() {
        // A later write to the same path replaces the entry, and an earlier one finishing must not
        // remove it.
        if (all[path] === pending) delete all[path];
    });
    return 1;
});

}  // namespace

bool writeWebPng(const RgbImage& image, const std::string& path, std::string& error) {
    // JavaScript reads width * height * 3 bytes straight from the heap, so the size must match
    // exactly: 2 by 2 needs 12.
    if (image.width <= 0 || image.height <= 0 || image.rgb.size() != size_t(image.width) * size_t(image.height) * 3) {
        error = "the picture is empty";
        return false;
    }
    if (!pyx_png_write(path.c_str(), image.rgb.data(), image.width, image.height)) {
        error = "the picture cannot be drawn on a canvas";
        return false;
    }
    return true;
}

}  // namespace engine
