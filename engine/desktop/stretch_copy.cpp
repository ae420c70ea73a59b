#include "stretch_copy.hpp"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>

#include "cpu_features.hpp"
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
__attribute__((target("ssse3"))) void scaleFours(const uint32_t* in, const int* firsts, const uint8_t* picks,
                                                  int groups, uint32_t* out) {
    for (int g = 0; g < groups; ++g) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + firsts[g]));
        const __m128i pick = _mm_loadu_si128(reinterpret_cast<const __m128i*>(picks + 16 * g));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * g), _mm_shuffle_epi8(px, pick));
    }
}

// Eight at a time, each eight one load and one lane permute (AVX2): half the steps of the fours,
// which the enlarged background's 2 MB a frame is worth.
__attribute__((target("avx2"))) void scaleEights(const uint32_t* in, const int* firsts, const uint8_t* picks,
                                                  int groups, uint32_t* out) {
    for (int g = 0; g < groups; ++g) {
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + firsts[g]));
        const __m256i pick = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(picks + 32 * g));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * g), _mm256_permutevar8x32_epi32(px, pick));
    }
}

// How many leading groups of `width` of the `n` output columns can go by one load and a shuffle
// each: enlarged, `width` output pixels read at most `width` neighbouring source pixels. The
// pixels loaded lie inside [begin, end): near its end the load starts earlier. A group of four
// picks bytes (16 a group), a group of eight 32-bit lanes (32 bytes a group).
int planGroups(ShuffleGroups& s, const int* columns, int n, int begin, int end, int width) {
    if (end - begin < width) return 0;
    s.firsts.resize(size_t(n / width));
    s.picks.resize(size_t(n / width) * size_t(4 * width));
    int groups = 0;
    for (; groups < n / width; ++groups) {
        const int* c = columns + width * groups;
        // The columns run one way (mirrored or not), so the ends bound the group.
        const int lo = std::min(c[0], c[width - 1]), hi = std::max(c[0], c[width - 1]);
        const int first = std::min(lo, end - width);
        if (first < begin || hi - first > width - 1) break;
        s.firsts[size_t(groups)] = first;
        uint8_t* pick = &s.picks[size_t(4 * width * groups)];
        for (int j = 0; j < width; ++j) {
            if (width == 8) {
                const uint32_t lane = uint32_t(c[j] - first);
                std::memcpy(pick + 4 * j, &lane, 4);
            } else {
                for (int b = 0; b < 4; ++b) pick[4 * j + b] = uint8_t((c[j] - first) * 4 + b);
            }
        }
    }
    return groups;
}
#endif

// What one picture of a call draws, worked out before its first row: the output columns and rows
// inside the clip, and for each column the source column it reads.
struct Plan {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    int eights = 0, fours = 0;  // leading groups of output columns done by shuffles: eights, then fours
    int lastRow = -1;  // the source row the output row above was read from
    // The next row's source row, counted from the top of `from` (before mirroring), and the
    // remainder of the division that gives it, kept so that each row takes an addition.
    int64_t row = 0, rest = 0;
};

bool makePlan(const StretchJob& job, const PixelBox& clip, StretchScratch& scratch, Plan& plan) {
    const PixelBox& from = job.from;
    const PixelBox& to = job.to;
    if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) return false;
    plan.x0 = std::max(to.x, clip.x), plan.x1 = std::min(to.x + to.w, clip.x + clip.w);
    plan.y0 = std::max(to.y, clip.y), plan.y1 = std::min(to.y + to.h, clip.y + clip.h);
    if (plan.x1 <= plan.x0 || plan.y1 <= plan.y0) return false;
    const int n = plan.x1 - plan.x0;
    scratch.columns.resize(size_t(n));
    for (int x = plan.x0; x < plan.x1; ++x)
        scratch.columns[size_t(x - plan.x0)] = from.x + sample(x - to.x, to.w, from.w, (job.mirror & kStretchMirrorX) != 0);
    plan.eights = plan.fours = 0;
#ifdef PYXALO_STRETCH_SHUFFLE
    if (to.w >= from.w) {
        const int* cols = scratch.columns.data();
        if (cpuHasAvx2()) plan.eights = planGroups(scratch.eights, cols, n, from.x, from.x + from.w, 8);
        // What the eights leave before the last few columns, and all of it without AVX2.
        if (cpuHasSsse3() && plan.eights == n / 8)
            plan.fours = planGroups(scratch.fours, cols + 8 * plan.eights, n - 8 * plan.eights, from.x, from.x + from.w, 4);
    }
#endif
    plan.lastRow = -1;
    const int64_t num = int64_t(2 * (plan.y0 - to.y) + 1) * from.h, den = int64_t(2) * to.h;
    plan.row = num / den;
    plan.rest = num % den;
    return true;
}

// The source row of the picture's next output row; each call moves down a row.
int nextRow(const StretchJob& job, Plan& plan) {
    const int down = int(plan.row);
    // The sample under the next row's centre: (2 (y + 1 - to.y) + 1) from.h / (2 to.h).
    plan.rest += int64_t(2) * job.from.h;
    while (plan.rest >= int64_t(2) * job.to.h) plan.rest -= int64_t(2) * job.to.h, ++plan.row;
    return job.from.y + ((job.mirror & kStretchMirrorY) != 0 ? job.from.h - 1 - down : down);
}

// Output row `y` of the picture from source row `sy`. A row that samples the same source row as
// the one above is a copy of that one, so an enlargement reads each source row once.
void drawRow(const StretchJob& job, const PixelRows& dst, int y, int sy, const StretchScratch& scratch, Plan& plan) {
    const int n = plan.x1 - plan.x0;
    uint32_t* out = dst.row(y) + plan.x0;
    if (sy == plan.lastRow) {
        std::memcpy(out, dst.row(y - 1) + plan.x0, size_t(n) * 4);
    } else {
        const uint32_t* in = job.src.row(sy);
        int done = 0;
#ifdef PYXALO_STRETCH_SHUFFLE
        if (plan.eights > 0) scaleEights(in, scratch.eights.firsts.data(), scratch.eights.picks.data(), plan.eights, out);
        done = 8 * plan.eights;
        if (plan.fours > 0) scaleFours(in, scratch.fours.firsts.data(), scratch.fours.picks.data(), plan.fours, out + done);
        done += 4 * plan.fours;
#endif
        const int* cols = scratch.columns.data();
        for (int i = done; i < n; ++i) out[i] = in[cols[i]];
    }
    plan.lastRow = sy;
}

bool overlap(const Plan& a, const Plan& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

}  // namespace

void stretchCopy(const PixelRows& src, const PixelBox& from, const PixelRows& dst, const PixelBox& to,
                 const PixelBox& clip, int mirror, StretchScratch& scratch) {
    const StretchJob job{src, from, to, mirror};
    stretchRows(&job, 1, dst, clip, &scratch);
}

void stretchRows(const StretchJob* jobs, size_t count, const PixelRows& dst, const PixelBox& clip, StretchScratch* scratch) {
    constexpr size_t kMost = 8;
    if (count > kMost) {
        for (size_t i = 0; i < count; i += kMost)
            stretchRows(jobs + i, std::min(kMost, count - i), dst, clip, scratch + i);
        return;
    }
    Plan plans[kMost];
    bool live[kMost] = {};
    int y0 = clip.y + clip.h, y1 = clip.y;  // the rows any picture covers
    bool apart = true;
    for (size_t i = 0; i < count; ++i) {
        live[i] = makePlan(jobs[i], clip, scratch[i], plans[i]);
        if (!live[i]) continue;
        for (size_t j = 0; j < i; ++j) apart = apart && !(live[j] && overlap(plans[i], plans[j]));
        y0 = std::min(y0, plans[i].y0);
        y1 = std::max(y1, plans[i].y1);
    }
    if (!apart) {
        // A row copied from the one above would pick up a later picture drawn over it there.
        for (size_t i = 0; i < count; ++i)
            for (int y = plans[i].y0; live[i] && y < plans[i].y1; ++y)
                drawRow(jobs[i], dst, y, nextRow(jobs[i], plans[i]), scratch[i], plans[i]);
        return;
    }
    int rows[kMost];
    for (int y = y0; y < y1; ++y) {
        // Where every picture on the row repeats its row above and together they leave no gap,
        // the row is one copy.
        bool repeats = true;
        int lo = clip.x + clip.w, hi = clip.x, width = 0;
        for (size_t i = 0; i < count; ++i) {
            if (!live[i] || y < plans[i].y0 || y >= plans[i].y1) continue;
            rows[i] = nextRow(jobs[i], plans[i]);
            repeats = repeats && rows[i] == plans[i].lastRow;
            lo = std::min(lo, plans[i].x0), hi = std::max(hi, plans[i].x1), width += plans[i].x1 - plans[i].x0;
        }
        if (width == 0) continue;
        if (repeats && width == hi - lo) {
            std::memcpy(dst.row(y) + lo, dst.row(y - 1) + lo, size_t(width) * 4);
            continue;
        }
        for (size_t i = 0; i < count; ++i)
            if (live[i] && y >= plans[i].y0 && y < plans[i].y1) drawRow(jobs[i], dst, y, rows[i], scratch[i], plans[i]);
    }
}

}  // namespace engine
