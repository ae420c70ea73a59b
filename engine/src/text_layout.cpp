#include "engine/text_layout.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A piece of a line between two break opportunities, measured at one size.
struct Segment {
    uint32_t begin, end;
    uint32_t trimEnd;  // `end` without the spaces that close the piece
    float full = 0;    // width with those spaces
    float trim = 0;    // width without them
    bool paragraphStart;
};

// A rounding's worth of slack, so a text measured exactly as wide as its box still fits.
constexpr float kSlack = 0.5f;

struct Scratch {
    std::vector<uint32_t> breaks;
    std::vector<Segment> segments;
};

// Layouts run when a text or its box changes; the scratch keeps its storage between them.
Scratch& scratch() {
    thread_local Scratch s;
    return s;
}

bool isSpace(char c) { return c == ' ' || c == '\t'; }

void splitSegments(TextMetrics& m, std::string_view text, bool wrap, Scratch& s) {
    s.segments.clear();
    uint32_t p = 0;
    const auto n = uint32_t(text.size());
    for (;;) {
        size_t found = text.find('\n', p);
        const uint32_t stop = found == std::string_view::npos ? n : uint32_t(found);
        s.breaks.clear();
        if (wrap && stop > p) m.breaks(text.substr(p, stop - p), s.breaks);
        uint32_t from = p;
        bool first = true;
        auto add = [&](uint32_t to) {
            uint32_t t = to;
            while (t > from && isSpace(text[t - 1])) --t;
            s.segments.push_back({from, to, t, 0, 0, first});
            first = false;
            from = to;
        };
        for (uint32_t b : s.breaks)
            if (p + b > from && p + b < stop) add(p + b);
        add(stop);
        if (stop == n) break;
        p = stop + 1;
    }
}

void measure(TextMetrics& m, std::string_view text, float size, bool bold, std::vector<Segment>& segments) {
    for (Segment& g : segments) {
        g.trim = g.trimEnd > g.begin ? m.width(text.substr(g.begin, g.trimEnd - g.begin), size, bold) : 0;
        g.full = g.end == g.trimEnd ? g.trim : m.width(text.substr(g.begin, g.end - g.begin), size, bold);
    }
}

// Greedy lines from segments measured at one size and scaled by `k`.
void fillLines(const std::vector<Segment>& segments, float k, float boxW, bool wrap, std::vector<TextLine>& lines) {
    lines.clear();
    float run = 0;  // the current line's width with the spaces at its end
    for (const Segment& g : segments) {
        const bool fitsOn = !lines.empty() && (!wrap || boxW <= 0 || run + g.trim * k <= boxW + kSlack);
        if (g.paragraphStart || !fitsOn) {
            lines.push_back({g.begin, g.trimEnd, g.trim * k});
            run = g.full * k;
            continue;
        }
        TextLine& line = lines.back();
        if (g.trimEnd > g.begin) {
            line.end = g.trimEnd;
            line.width = run + g.trim * k;
        }
        run += g.full * k;
    }
}

// Lines that join several pieces are measured whole: kerning across a break is the font's business.
void measureLines(TextMetrics& m, std::string_view text, float size, bool bold, const std::vector<Segment>& segments,
                  std::vector<TextLine>& lines) {
    size_t g = 0;
    for (TextLine& line : lines) {
        while (g < segments.size() && segments[g].begin < line.begin) ++g;
        const bool single = g < segments.size() && segments[g].trimEnd == line.end;
        if (!single && line.end > line.begin) line.width = m.width(text.substr(line.begin, line.end - line.begin), size, bold);
    }
}

bool fitsBox(const std::vector<TextLine>& lines, float size, float boxW, float boxH) {
    float widest = 0;
    for (const TextLine& l : lines) widest = std::max(widest, l.width);
    if (boxW > 0 && widest > boxW + kSlack) return false;
    return boxH <= 0 || float(lines.size()) * kLineHeight * size <= boxH + kSlack;
}

void finish(TextLayout& out, float size, bool fits) {
    out.size = size;
    out.width = 0;
    for (const TextLine& l : out.lines) out.width = std::max(out.width, l.width);
    out.height = float(out.lines.size()) * kLineHeight * size;
    out.fits = fits;
}

}  // namespace

void layoutText(TextMetrics* metrics, std::string_view text, float boxW, float boxH, const TextFit& fit,
                TextLayout& out) {
    const float maxSize = std::max(fit.size, 1.0f);
    const float minSize = std::clamp(fit.minSize, 1.0f, maxSize);
    const bool wrap = fit.overflow != TextOverflow::Shrink;
    out.lines.clear();
    if (!metrics) {
        // No font to measure with: the lines the text itself has.
        uint32_t p = 0;
        for (;;) {
            size_t nl = text.find('\n', p);
            const auto stop = uint32_t(nl == std::string_view::npos ? text.size() : nl);
            out.lines.push_back({p, stop, 0});
            if (stop == text.size()) break;
            p = stop + 1;
        }
        finish(out, maxSize, true);
        return;
    }
    Scratch& s = scratch();
    splitSegments(*metrics, text, wrap, s);

    auto settle = [&](float size) {
        measure(*metrics, text, size, fit.bold, s.segments);
        fillLines(s.segments, 1, boxW, wrap, out.lines);
        measureLines(*metrics, text, size, fit.bold, s.segments, out.lines);
        return fitsBox(out.lines, size, boxW, boxH);
    };
    if (settle(maxSize) || minSize >= maxSize) {
        finish(out, maxSize, fitsBox(out.lines, maxSize, boxW, boxH));
        return;
    }
    // Widths grow with the size in proportion, near enough to find the size from one measurement;
    // the size found is then measured for real, and lowered a step at a time if hinting disagrees.
    float size = minSize;
    for (float t = std::floor(maxSize) == maxSize ? maxSize - 1 : std::floor(maxSize); t > minSize; t -= 1) {
        fillLines(s.segments, t / maxSize, boxW, wrap, out.lines);
        if (fitsBox(out.lines, t, boxW, boxH)) {
            size = t;
            break;
        }
    }
    for (int tries = 0;; ++tries) {
        const bool ok = settle(size);
        if (ok || size <= minSize) {
            finish(out, size, ok);
            return;
        }
        size = tries < 4 ? std::max(minSize, size - 1) : minSize;
    }
}

}  // namespace engine
