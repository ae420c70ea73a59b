#include "stretch_copy.hpp"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define PYXALO_STRETCH_SHUFFLE 1
#endif

namespace engine {

namespace {

// The source index under the centre of output pixel `i` of `n`, over `m` source pixels.
int sample(int i, int n, int m, bool mirrored) {
    const int s = int((int64_t(2 * i + 1) * m) / (int64_t(2) * n));
    return mirrored ? m - 1 - s : s;
}

#ifdef PYXALO_STRETCH_SHUFFLE
// Four output pixels at a time, each four one load and one byte shuffle (SSSE3).
__attribute__((target("ssse3"))) void scaleFours(const uint32_t* in, const int* firsts, const uint8_t* shuffles,
                                                  int fours, uint32_t* out) {
    for (int g = 0; g < fours; ++g) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + firsts[g]));
        const __m128i pick = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shuffles + 16 * g));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * g), _mm_shuffle_epi8(px, pick));
    }
}

bool canShuffle() {
    static const bool have = __builtin_cpu_supports("ssse3");
    return have;
}

// How many leading fours of output columns can go by shuffles: enlarged, four output pixels read
// at most four neighbouring source pixels. The four loaded lie inside [begin, end): near its end
// the load starts earlier.
int planFours(StretchScratch& s, int n, int begin, int end) {
    if (!canShuffle() || end - begin < 4) return 0;
    s.firsts.resize(size_t(n / 4));
    s.shuffles.resize(size_t(n / 4) * 16);
    int fours = 0;
    for (; fours < n / 4; ++fours) {
        const int* c = &s.columns[size_t(4 * fours)];
        const int first = std::min(std::min(c[0], c[3]), end - 4);
        if (first < begin || std::max(c[0], c[3]) - first > 3) break;
        s.firsts[size_t(fours)] = first;
        for (int j = 0; j < 4; ++j)
            for (int b = 0; b < 4; ++b) s.shuffles[size_t(16 * fours + 4 * j + b)] = uint8_t((c[j] - first) * 4 + b);
    }
    return fours;
}
#endif

}  // namespace

void stretchCopy(const PixelRows& src, const PixelBox& from, const PixelRows& dst, const PixelBox& to,
                 const PixelBox& clip, int mirror, StretchScratch& scratch) {
    if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) return;
    const int x0 = std::max(to.x, clip.x), x1 = std::min(to.x + to.w, clip.x + clip.w);
    const int y0 = std::max(to.y, clip.y), y1 = std::min(to.y + to.h, clip.y + clip.h);
    if (x1 <= x0 || y1 <= y0) return;
    const int n = x1 - x0;
    scratch.columns.resize(size_t(n));
    for (int x = x0; x < x1; ++x)
        scratch.columns[size_t(x - x0)] = from.x + sample(x - to.x, to.w, from.w, (mirror & kStretchMirrorX) != 0);
    int fours = 0;
#ifdef PYXALO_STRETCH_SHUFFLE
    if (to.w >= from.w) fours = planFours(scratch, n, from.x, from.x + from.w);
#endif
    const int* cols = scratch.columns.data();
    int lastRow = -1;
    const uint32_t* last = nullptr;
    for (int y = y0; y < y1; ++y) {
        const int sy = from.y + sample(y - to.y, to.h, from.h, (mirror & kStretchMirrorY) != 0);
        uint32_t* out = dst.row(y) + x0;
        if (sy == lastRow) {
            std::memcpy(out, last, size_t(n) * 4);
        } else {
            const uint32_t* in = src.row(sy);
#ifdef PYXALO_STRETCH_SHUFFLE
            if (fours > 0) scaleFours(in, scratch.firsts.data(), scratch.shuffles.data(), fours, out);
#endif
            for (int i = 4 * fours; i < n; ++i) out[i] = in[cols[i]];
        }
        lastRow = sy;
        last = out;
    }
}

}  // namespace engine
