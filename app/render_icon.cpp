// Build tool: renders the application icon from the game's own sprite description, once per size,
// e.g. `pyxalo_render_icon CONTENT_DIR virus_king 16 16.png 48 48.png`. Each size is rasterised
// afresh at a whole multiple of it of at least 64 pixels and averaged down: below that the sprite's
// outline, which never gets thinner than a pixel and a half, would swallow the picture.
// `--background SPRITE` fills the square with another sprite first (an opaque icon, as a phone's
// launcher wants for the shapes it cuts), and `--fill FRACTION` sets the side the sprite takes, centred:
//   pyxalo_render_icon CONTENT_DIR virus_king --background bg_menu --fill 0.6 512 maskable.png
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// `top` over the opaque `base`, centred.
void composite(engine::Bitmap& base, const engine::Bitmap& top) {
    const int x0 = (base.width - top.width) / 2, y0 = (base.height - top.height) / 2;
    for (int y = 0; y < top.height; ++y)
        for (int x = 0; x < top.width; ++x) {
            const uint8_t* s = &top.rgba[(size_t(y) * size_t(top.width) + size_t(x)) * 4];
            uint8_t* d = &base.rgba[(size_t(y + y0) * size_t(base.width) + size_t(x + x0)) * 4];
            const double a = s[3] / 255.0;
            for (int c = 0; c < 3; ++c) d[c] = uint8_t(s[c] * a + d[c] * (1 - a) + 0.5);
            d[3] = 255;
        }
}

int usage() {
    std::fprintf(stderr,
                 "usage: pyxalo_render_icon CONTENT_DIR SPRITE [--background SPRITE] [--fill FRACTION] "
                 "SIZE FILE [SIZE FILE]...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return usage();
    const char* backgroundName = nullptr;
    double fill = 1.0;
    int first = 3;
    while (first + 1 < argc && std::strncmp(argv[first], "--", 2) == 0) {
        if (std::strcmp(argv[first], "--background") == 0) {
            backgroundName = argv[first + 1];
        } else if (std::strcmp(argv[first], "--fill") == 0) {
            char* end = nullptr;
            fill = std::strtod(argv[first + 1], &end);
            if (*end != '\0' || !(fill > 0.0 && fill <= 1.0)) {
                std::fprintf(stderr, "pyxalo_render_icon: --fill %s is not a fraction above 0 up to 1\n",
                             argv[first + 1]);
                return 2;
            }
        } else {
            return usage();
        }
        first += 2;
    }
    if (first + 1 >= argc || (argc - first) % 2 != 0) return usage();
    engine::ComponentRegistry registry;
    engine::ShapeRegistry shapes;
    app::registerAllComponents(registry);
    app::registerAllShapes(shapes);
    std::string error;
    auto content = engine::Content::load(argv[1], registry, shapes, error);
    if (!content) {
        std::fprintf(stderr, "pyxalo_render_icon: %s\n", error.c_str());
        return 1;
    }
    const int id = content->spriteId(argv[2]);
    const int backgroundId = backgroundName ? content->spriteId(backgroundName) : -1;
    if (id < 0 || (backgroundName && backgroundId < 0)) {
        std::fprintf(stderr, "pyxalo_render_icon: no sprite \"%s\" in %s\n", id < 0 ? argv[2] : backgroundName,
                     argv[1]);
        return 1;
    }
    for (int i = first; i + 1 < argc; i += 2) {
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > 1024) {
            std::fprintf(stderr, "pyxalo_render_icon: %s is not a size from 1 to 1024\n", argv[i]);
            return 2;
        }
        const int k = (kMinRaster + size - 1) / size;
        const int side = size * k, spriteSide = std::max(1, int(std::lround(side * fill)));
        auto image = content->spriteAtSize(id, spriteSide, spriteSide, error);
        if (image && backgroundId >= 0) {
            auto base = content->spriteAtSize(backgroundId, side, side, error);
            if (base) composite(*base, *image);
            image = std::move(base);
        } else if (image && spriteSide != side) {
            engine::Bitmap base{side, side, std::vector<uint8_t>(size_t(side) * size_t(side) * 4, 0)};
            const int o = (side - spriteSide) / 2;
            for (int y = 0; y < spriteSide; ++y)
                std::memcpy(&base.rgba[(size_t(y + o) * size_t(side) + size_t(o)) * 4],
                            &image->rgba[size_t(y) * size_t(spriteSide) * 4], size_t(spriteSide) * 4);
            image = std::move(base);
        }
        if (image && k > 1) image = downsample(*image, k);
        if (!image || !engine::writePngWithAlpha(*image, argv[i + 1], error)) {
            std::fprintf(stderr, "pyxalo_render_icon: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
