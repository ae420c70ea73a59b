// Build tool: renders the application icon from the game's own sprite description, once per size,
// e.g. `pyxalo_render_icon CONTENT_DIR virus_king 16 16.png 48 48.png`. Each size is rasterised
// afresh at a whole multiple of it of at least 64 pixels and averaged down: below that the sprite's
// outline, which never gets thinner than a pixel and a half, would swallow the picture.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/register.hpp"
#include "engine/content.hpp"
#include "engine/host.hpp"
#include "engine/registry.hpp"

namespace {

constexpr int kMinRaster = 64;

// Averages each k x k block, weighting colour by coverage so that transparent pixels add no colour.
engine::Bitmap downsample(const engine::Bitmap& in, int k) {
    engine::Bitmap out;
    out.width = in.width / k;
    out.height = in.height / k;
    out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < k; ++dy)
                for (int dx = 0; dx < k; ++dx) {
                    const uint8_t* p = &in.rgba[(size_t(y * k + dy) * size_t(in.width) + size_t(x * k + dx)) * 4];
                    const double a = p[3] / 255.0;
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * a;
                    sum[3] += a;
                }
            uint8_t* q = &out.rgba[(size_t(y) * size_t(out.width) + size_t(x)) * 4];
            for (int c = 0; c < 3; ++c) q[c] = sum[3] > 0 ? uint8_t(sum[c] / sum[3] + 0.5) : 0;
            q[3] = uint8_t(sum[3] * 255.0 / (k * k) + 0.5);
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: pyxalo_render_icon CONTENT_DIR SPRITE SIZE FILE [SIZE FILE]...\n");
        return 2;
    }
    engine::ComponentRegistry registry;
    app::registerAllComponents(registry);
    std::string error;
    auto content = engine::Content::load(argv[1], registry, error);
    if (!content) {
        std::fprintf(stderr, "pyxalo_render_icon: %s\n", error.c_str());
        return 1;
    }
    const int id = content->spriteId(argv[2]);
    if (id < 0) {
        std::fprintf(stderr, "pyxalo_render_icon: no sprite \"%s\" in %s\n", argv[2], argv[1]);
        return 1;
    }
    for (int i = 3; i + 1 < argc; i += 2) {
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > 1024) {
            std::fprintf(stderr, "pyxalo_render_icon: %s is not a size from 1 to 1024\n", argv[i]);
            return 2;
        }
        const int k = (kMinRaster + size - 1) / size;
        auto image = content->spriteAtSize(id, size * k, size * k, error);
        if (image && k > 1) image = downsample(*image, k);
        if (!image || !engine::writePngWithAlpha(*image, argv[i + 1], error)) {
            std::fprintf(stderr, "pyxalo_render_icon: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
