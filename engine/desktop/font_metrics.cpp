#include "font_metrics.hpp"

#include <SDL_ttf.h>

#include <cmath>

#include <fmt/format.h>

#include "engine/line_breaks.hpp"
#include "engine/log.hpp"
#include "engine/utf8.hpp"

namespace engine {

namespace {

// One face covers Latin, Cyrillic, Japanese, Korean and Chinese; index 0 of the collection is the
// Japanese-first face, which still carries the Hangul and the Chinese forms the game's texts use.
constexpr const char* kFontFiles[2] = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                       "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"};
constexpr int kFontIndex = 0;

}  // namespace

FontMetrics::FontMetrics() {
    if (TTF_Init() == 0)
        m_ttfReady = true;
    else
        Log::warn(fmt::format("text is off: TTF_Init failed: {}", TTF_GetError()));
}

FontMetrics::~FontMetrics() {
    for (Face& f : m_faces)
        if (f.font) TTF_CloseFont(f.font);
    if (m_ttfReady) TTF_Quit();
}

TTF_Font* FontMetrics::face(bool bold, int pixelSize, int outline) {
    Face& f = m_faces[bold ? 1 : 0];
    if (!f.font) {
        if (f.tried || !m_ttfReady) return nullptr;
        f.tried = true;
        f.font = TTF_OpenFontIndex(kFontFiles[bold ? 1 : 0], pixelSize, kFontIndex);
        // Without the bold file the titles are set in the regular face.
        if (!f.font && bold) f.font = TTF_OpenFontIndex(kFontFiles[0], pixelSize, kFontIndex);
        if (!f.font) {
            Log::warnOnce("font-missing", fmt::format("text is off: cannot open {}: {}", kFontFiles[0], TTF_GetError()));
            return nullptr;
        }
        TTF_SetFontHinting(f.font, TTF_HINTING_LIGHT);
        f.pixelSize = pixelSize;
    }
    if (f.pixelSize != pixelSize) {
        TTF_SetFontSize(f.font, pixelSize);
        f.pixelSize = pixelSize;
    }
    if (f.outline != outline) {
        TTF_SetFontOutline(f.font, outline);
        f.outline = outline;
    }
    return f.font;
}

bool FontMetrics::available() { return face(false, m_faces[0].pixelSize > 0 ? m_faces[0].pixelSize : 16, 0) != nullptr; }

float FontMetrics::width(std::string_view utf8, float size, bool bold) {
    if (utf8.empty() || size <= 0) return 0;
    const int px = std::max(1, int(std::lround(size)));
    TTF_Font* f = face(bold, px, 0);
    if (!f) return 0;
    m_buffer.assign(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, m_buffer.c_str(), &w, &h) != 0) return 0;
    return float(w) * size / float(px);
}

void FontMetrics::breaks(std::string_view utf8, std::vector<uint32_t>& out) { ruleLineBreaks(utf8, out); }

void FontMetrics::missingGlyphs(std::string_view utf8, bool bold, std::vector<char32_t>& out) {
    const std::u32string codes = decodeUtf8(utf8);
    const int px = m_faces[bold ? 1 : 0].pixelSize > 0 ? m_faces[bold ? 1 : 0].pixelSize : 16;
    TTF_Font* f = face(bold, px, 0);
    for (char32_t c : codes) {
        if (c == U'\n' || (f && TTF_GlyphIsProvided32(f, Uint32(c)))) continue;
        bool seen = false;
        for (char32_t m : out) seen = seen || m == c;
        if (!seen) out.push_back(c);
    }
}

}  // namespace engine
