#include "linear_stretch.hpp"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

#if defined(__SSE2__)
namespace {

constexpr int kPrecision = 7;
constexpr int kOne = 1 << kPrecision;
constexpr int kLargest = 65535;

// Where the output's pixel centres fall in the source, in 16.16 fixed point as SDL works it out:
// the first, the step between two, and how many at each end lie outside the source's outermost
// pixel centres (those take the edge pixel as it is).
struct Axis {
    int start = 0, step = 0, before = 0, after = 0;
};

Axis axis(int srcN, int dstN) {
    Axis a;
    a.step = int((uint32_t(srcN) << 16) / uint32_t(dstN));
    a.start = int((int64_t(a.step) * 0x8000 + 0x8000) >> 16) - 0x8000;
    int fp = a.start;
    for (int i = 0; i < dstN; ++i, fp += a.step) {
        if (fp < 0) ++a.before;
        else if (int(uint32_t(fp) >> 16) > srcN - 2) ++a.after;
    }
    return a;
}

int sourceIndex(int fp) { return int(uint32_t(fp) >> 16); }
int fraction(int fp) { return int(uint32_t(fp >> (16 - kPrecision)) & (kOne - 1)); }

// Row `a` weighted by `wa` plus row `b` by `wb`, channel by channel, for `n` pixels.
void blendRows(const uint32_t* a, const uint32_t* b, int n, int wa, int wb, uint64_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i ka = _mm_set1_epi16(short(wa)), kb = _mm_set1_epi16(short(wb));
    auto weigh = [&](__m128i pa, __m128i pb) { return _mm_add_epi16(_mm_mullo_epi16(pa, ka), _mm_mullo_epi16(pb, kb)); };
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), weigh(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(pb, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 2), weigh(_mm_unpackhi_epi8(pa, zero), _mm_unpackhi_epi8(pb, zero)));
    }
    for (; i < n; ++i) {
        const __m128i pa = _mm_cvtsi32_si128(int(a[i])), pb = _mm_cvtsi32_si128(int(b[i]));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), weigh(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(pb, zero)));
    }
}

// One output pixel: blended pixels i and i + 1, weighted by the low and high half of `weights`.
__m128i column(const uint64_t* v, int i, uint32_t weights) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i));
    const __m128i pairs = _mm_unpacklo_epi16(x, _mm_unpackhi_epi64(x, x));
    return _mm_srli_epi32(_mm_madd_epi16(pairs, _mm_set1_epi32(int(weights))), 2 * kPrecision);
}

void stretchRow(const uint64_t* v, const int* columns, const uint32_t* weights, int w, uint32_t* out) {
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        const __m128i a = column(v, columns[x], weights[x]), b = column(v, columns[x + 1], weights[x + 1]);
        const __m128i c = column(v, columns[x + 2], weights[x + 2]), d = column(v, columns[x + 3], weights[x + 3]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
    }
    for (; x < w; ++x) {
        const __m128i a = column(v, columns[x], weights[x]);
        out[x] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(a, a), a)));
    }
}

uint32_t weightsOf(int frac) { return uint32_t(kOne - frac) | uint32_t(frac) << 16; }

}  // namespace

bool linearStretch(const PixelRows& src, const PixelBox& from, const PixelRows& dst, int w, int h, LinearScratch& scratch) {
    if (from.w > kLargest || from.h > kLargest || w > kLargest || h > kLargest) return false;
    if (w <= 0 || h <= 0 || from.w <= 0 || from.h <= 0) return true;
    const Axis across = axis(from.w, w), down = axis(from.h, h);

    // The columns are the same for every row: where each reads, and how much of each neighbour.
    scratch.columns.resize(size_t(w));
    scratch.weights.resize(size_t(w));
    for (int x = 0, fp = across.start; x < w; ++x, fp += across.step) {
        int& c = scratch.columns[size_t(x)];
        uint32_t& k = scratch.weights[size_t(x)];
        if (x < across.before) {
            c = 0, k = weightsOf(0);
        } else if (x >= w - across.after) {
            // One pixel wide, SDL reads the pixel before the row with no weight: the same output.
            c = from.w >= 2 ? from.w - 2 : 0, k = weightsOf(from.w >= 2 ? kOne : 0);
        } else {
            c = sourceIndex(fp), k = weightsOf(fraction(fp));
        }
    }
    // One more blended pixel than the source has: the neighbour past the right edge, which the last
    // column (and every column of a one-pixel-wide picture) reads with no weight.
    scratch.blended.assign(size_t(from.w) + 1, 0);

    int lastTop = -1, lastFrac = -1;
    for (int y = 0, fp = down.start; y < h; ++y, fp += down.step) {
        int top = 0, frac = 0;
        if (y < down.before) top = 0;
        else if (y >= h - down.after) top = from.h - 1;
        else top = sourceIndex(fp), frac = fraction(fp);
        uint32_t* out = dst.row(y);
        if (top == lastTop && frac == lastFrac) {
            std::memcpy(out, dst.row(y - 1), size_t(w) * 4);
            continue;
        }
        const uint32_t* a = src.row(from.y + top) + from.x;
        const uint32_t* b = frac ? src.row(from.y + top + 1) + from.x : a;
        blendRows(a, b, from.w, kOne - frac, frac, scratch.blended.data());
        stretchRow(scratch.blended.data(), scratch.columns.data(), scratch.weights.data(), w, out);
        lastTop = top, lastFrac = frac;
    }
    return true;
}

#else

bool linearStretch(const PixelRows&, const PixelBox&, const PixelRows&, int, int, LinearScratch&) { return false; }

#endif

}  // namespace engine
