/*
 * Draws a part of one picture over another, row by row, with a plain blend or a tinted one.
 * blendCopy cuts the rectangle to the clip and hands each row to blendRow or tintRow. Where
 * compiled in and supported, these run eight pixels at a time, then four, then single pixels for
 * what remains. Each width gives the same bytes, so the result does not depend on the processor,
 * and a change to the arithmetic has to be made in the scalar, SSE2 and AVX2 versions alike.
 */
#include "blend_copy.hpp"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>

#include "cpu_features.hpp"
#define PYXALO_BLEND_AVX2 1
#endif

namespace engine {

namespace {

// For a channel of 200 over 100 at alpha 128, the result is (200 * 128 >> 8) + (100 * 127 >> 8) =
// 100 + 49 = 149.
uint32_t blendPixel(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    // The shift by 8 divides by 256, so an opaque 255 would come out as 254; returning early keeps
    // it exact.
    if (a == 255) return s;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Alpha 128 over an opaque pixel gives 127 + 126 = 253, a little less than opaque.
        const uint32_t weight = shift == 24 ? 255 : a;
        const uint32_t c = (((s >> shift) & 255) * weight >> 8) + (((d >> shift) & 255) * (255 - a) >> 8);
        out |= std::min<uint32_t>(c, 255) << shift;
    }
    return out;
}

uint32_t tintPixel(uint32_t s, uint32_t d, const PixelTint& t) {
    // The tint scales alpha first, and this product weighs both pictures. A channel of 200 over
    // 100 with a tint of 128 and a = 128 gives 200 * 128 / 255 = 100, then 100 * 128 / 255 = 50,
    // plus 127 * 100 / 255 = 49, so 99.
    const uint32_t a = (s >> 24) * t.a / 255;
    uint32_t out = 0;
    const uint32_t mods[3] = {t.b, t.g, t.r};
    for (int i = 0; i < 3; ++i) {
        const int shift = 8 * i;
        const uint32_t c = ((s >> shift) & 255) * mods[i] / 255 * a / 255;
        // The first term is at most a and the second at most 255 - a, so the sum fits its byte and
        // cannot carry into the next channel.
        out |= (c + (255 - a) * ((d >> shift) & 255) / 255) << shift;
    }
    return out;
}

#if defined(__SSE2__)
// x / 255 rounded down, for every x a product of two bytes can be.
__m128i div255(__m128i x) {
    // The largest product, 65025, becomes 65025 + 1 + 254 = 65280, which still fits 16 unsigned
    // bits and shifts down to 255; 254 becomes 255 >> 8 = 0.
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Two pixels widened to 16 bits a channel, tinted and blended; `mod` holds the tint in each
// pixel's lanes.
__m128i tintTwo(__m128i s, __m128i d, __m128i mod) {
    // This multiplies the alpha lane too, so the alpha spread over the lanes next is already the
    // tinted one.
    s = div255(_mm_mullo_epi16(s, mod));
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i colour = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    s = div255(_mm_mullo_epi16(s, a));
    const __m128i under = div255(_mm_mullo_epi16(d, _mm_xor_si128(a, _mm_set1_epi16(255))));
    return _mm_and_si128(_mm_add_epi16(s, under), colour);
}

#ifdef PYXALO_BLEND_AVX2
// The same arithmetic as the SSE2 rows below, eight pixels a step (AVX2 works each 128-bit half
// as SSE2 works the whole register, so unpacking and packing pair up as they do there). Each
// returns how many pixels it did; the rest go four or one at a time.

__attribute__((target("avx2"))) __m256i div255x8(__m256i x) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

__attribute__((target("avx2"))) __m256i alphaLanes(__m256i s) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

__attribute__((target("avx2"))) __m256i tintFour(__m256i s, __m256i d, __m256i mod) {
    s = div255x8(_mm256_mullo_epi16(s, mod));
    const __m256i a = alphaLanes(s);
    const __m256i colour = _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1);
    s = div255x8(_mm256_mullo_epi16(s, a));
    const __m256i under = div255x8(_mm256_mullo_epi16(d, _mm256_xor_si256(a, _mm256_set1_epi16(255))));
    return _mm256_and_si256(_mm256_add_epi16(s, under), colour);
}

// Call it only after cpuHasAvx2() has said yes: the target attribute lets the compiler emit AVX2
// here whatever the build's baseline is.
__attribute__((target("avx2"))) int tintEights(const uint32_t* s, uint32_t* d, int n, const PixelTint& t) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i mod = _mm256_set_epi16(t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        // Unpacking works within each half, so lo holds pixels 0, 1, 4, 5 and hi holds 2, 3, 6, 7;
        // packing puts them back in the order 0 to 7.
        const __m256i lo = tintFour(_mm256_unpacklo_epi8(sp, zero), _mm256_unpacklo_epi8(dp, zero), mod);
        const __m256i hi = tintFour(_mm256_unpackhi_epi8(sp, zero), _mm256_unpackhi_epi8(dp, zero), mod);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}

__attribute__((target("avx2"))) __m256i blendFour(__m256i s, __m256i d) {
    const __m256i a = alphaLanes(s);
    const __m256i alphaWeight = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    // OR with 255 makes the alpha lane's weight 255 and leaves a in the colour lanes.
    const __m256i sw = _mm256_or_si256(a, alphaWeight);
    const __m256i dw = _mm256_xor_si256(a, _mm256_set1_epi16(255));
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s, sw), 8),
                            _mm256_srli_epi16(_mm256_mullo_epi16(d, dw), 8));
}

__attribute__((target("avx2"))) int blendEights(const uint32_t* s, uint32_t* d, int n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha = _mm256_set1_epi32(int(0xff000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i sa = _mm256_and_si256(sp, alpha);
        const __m256i clear = _mm256_cmpeq_epi32(sa, zero), solid = _mm256_cmpeq_epi32(sa, alpha);
        const uint32_t clearMask = uint32_t(_mm256_movemask_epi8(clear)), solidMask = uint32_t(_mm256_movemask_epi8(solid));
        if (clearMask == 0xffffffffu) continue;  // nothing of these eight shows
        if (solidMask == 0xffffffffu) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), sp);
            continue;
        }
        const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i lo = blendFour(_mm256_unpacklo_epi8(sp, zero), _mm256_unpacklo_epi8(dp, zero));
        const __m256i hi = blendFour(_mm256_unpackhi_epi8(sp, zero), _mm256_unpackhi_epi8(dp, zero));
        __m256i out = _mm256_packus_epi16(lo, hi);
        // Clear pixels take the output's value and solid ones the source's, as in blendPixel: the
        // arithmetic alone would turn an output of 200 under a clear pixel into 200 * 255 >> 8 =
        // 199.
        out = _mm256_or_si256(_mm256_andnot_si256(_mm256_or_si256(clear, solid), out),
                              _mm256_or_si256(_mm256_and_si256(clear, dp), _mm256_and_si256(solid, sp)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), out);
    }
    return i;
}
#endif

// Transparent pixels are not skipped here: their colour comes out as 255 * d / 255 = d, but the
// alpha byte is still cleared.
void tintRow(const uint32_t* s, uint32_t* d, int n, const PixelTint& t) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i mod = _mm_set_epi16(t.a, t.r, t.g, t.b, t.a, t.r, t.g, t.b);
    int i = 0;
#ifdef PYXALO_BLEND_AVX2
    if (cpuHasAvx2()) i = tintEights(s, d, n, t);
#endif
    for (; i + 4 <= n; i += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i lo = tintTwo(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero), mod);
        const __m128i hi = tintTwo(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero), mod);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
    for (; i < n; ++i) d[i] = tintPixel(s[i], d[i], t);
}

// Two pixels widened to 16 bits a channel, blended.
__m128i blendTwo(__m128i s, __m128i d) {
    // Each pixel's alpha in all four of its lanes; the source's weight for the alpha lane is 255.
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i alphaLanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i sw = _mm_or_si128(a, alphaLanes);
    const __m128i dw = _mm_xor_si128(a, _mm_set1_epi16(255));
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, sw), 8), _mm_srli_epi16(_mm_mullo_epi16(d, dw), 8));
}

void blendRow(const uint32_t* s, uint32_t* d, int n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
    int i = 0;
#ifdef PYXALO_BLEND_AVX2
    if (cpuHasAvx2()) i = blendEights(s, d, n);
#endif
    for (; i + 4 <= n; i += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i sa = _mm_and_si128(sp, alpha);
        const __m128i clear = _mm_cmpeq_epi32(sa, zero), solid = _mm_cmpeq_epi32(sa, alpha);
        const int clearMask = _mm_movemask_epi8(clear), solidMask = _mm_movemask_epi8(solid);
        if (clearMask == 0xffff) continue;  // nothing of these four shows
        if (solidMask == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sp);
            continue;
        }
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i lo = blendTwo(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero));
        const __m128i hi = blendTwo(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero));
        __m128i out = _mm_packus_epi16(lo, hi);
        out = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(clear, solid), out),
                           _mm_or_si128(_mm_and_si128(clear, dp), _mm_and_si128(solid, sp)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
    }
    // At most three pixels are left by now; with AVX2, a row of 15 goes as 8 + 4 + 3.
    for (; i < n; ++i) d[i] = blendPixel(s[i], d[i]);
}
#else
void blendRow(const uint32_t* s, uint32_t* d, int n) {
    for (int i = 0; i < n; ++i) d[i] = blendPixel(s[i], d[i]);
}

void tintRow(const uint32_t* s, uint32_t* d, int n, const PixelTint& t) {
    for (int i = 0; i < n; ++i) d[i] = tintPixel(s[i], d[i], t);
}
#endif

}  // namespace

// from has to lie inside src and clip inside dst, as neither is checked against the pictures. A
// part 10 wide drawn at x = -3 with a clip that starts at 0 and is 100 wide gives x0 = 0 and x1 =
// 7, and each source row starts 3 pixels in.
void blendCopy(const PixelRows& src, const PixelBox& from, const PixelRows& dst, int x, int y, const PixelBox& clip,
               const PixelTint& tint) {
    const int x0 = std::max(x, clip.x), x1 = std::min(x + from.w, clip.x + clip.w);
    const int y0 = std::max(y, clip.y), y1 = std::min(y + from.h, clip.y + clip.h);
    if (x1 <= x0 || y1 <= y0) return;
    // More than a shortcut: an all-255 tint through tintRow would clear the alpha byte and divide
    // by 255 where blendRow shifts.
    const bool tinted = !tint.none();
    for (int row = y0; row < y1; ++row) {
        const uint32_t* s = src.row(from.y + row - y) + from.x + (x0 - x);
        if (tinted) tintRow(s, dst.row(row) + x0, x1 - x0, tint);
        else blendRow(s, dst.row(row) + x0, x1 - x0);
    }
}

}  // namespace engine
