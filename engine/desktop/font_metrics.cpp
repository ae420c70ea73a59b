#include "font_metrics.hpp"

#include <SDL_ttf.h>
#include <unicode/utf8.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string& cutFaceFolder() {
    static std::string dir;
    return dir;
}

}  // namespace

void FontMetrics::setCutFaceFolder(std::string dir) { cutFaceFolder() = std::move(dir); }

FontMetrics::FontMetrics() : m_cutFolder(cutFaceFolder()) {
    if (TTF_Init() == 0)
        m_ttfReady = true;
    else
        Log::warn(fmt::format("text is off: TTF_Init failed: {}", TTF_GetError()));
}

FontMetrics::~FontMetrics() {
    for (Face* set : {m_faces, m_cutFaces})
        for (int i = 0; i < 2; ++i) close(set[i]);
    if (m_ttfReady) TTF_Quit();
}

bool FontMetrics::openFile(Face& f, const char* file, int pixelSize, int index, bool mapped) {
    if (!mapped) {
        f.font = TTF_OpenFontIndex(file, pixelSize, index);
        return f.font != nullptr;
    }
    // FreeType reads a face from a file in small pieces, each a seek and a read: some 7,000 system
    // calls for the menu's first frame in the cut faces. From a mapping it reads memory. (Not the
    // whole faces: the pages of their 20 MB that FreeType touches would then count as resident.)
    const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    void* map = MAP_FAILED;
    if (fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= INT32_MAX)
        map = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(map, int(st.st_size));
    f.font = rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, index) : nullptr;
    if (!f.font) {
        munmap(map, size_t(st.st_size));
        return false;
    }
    f.mapped = map;
    f.mappedSize = size_t(st.st_size);
    return true;
}

void FontMetrics::close(Face& f) {
    if (f.font) TTF_CloseFont(f.font);  // before the mapping it reads from
    if (f.mapped) munmap(f.mapped, f.mappedSize);
    f.font = nullptr;
    f.mapped = nullptr;
    f.mappedSize = 0;
}

TTF_Font* FontMetrics::open(Face& f, bool cut, bool bold, int pixelSize, int outline) {
    if (!f.font) {
        if (f.tried || !m_ttfReady) return nullptr;
        f.tried = true;
        if (cut) {
            if (m_cutFolder.empty()) return nullptr;
            const std::string file = m_cutFolder + (bold ? "/latin-bold.otf" : "/latin-regular.otf");
            if (!openFile(f, file.c_str(), pixelSize, 0, true)) {
                Log::warnOnce("font-cut", fmt::format("every text in the whole CJK faces: cannot open {}", file));
                return nullptr;
            }
        } else {
            // Without the bold file the titles are set in the regular face.
            if (!openFile(f, kFontFiles[bold ? 1 : 0], pixelSize, kFontIndex, false) &&
                !(bold && openFile(f, kFontFiles[0], pixelSize, kFontIndex, false))) {
                Log::warnOnce("font-missing", fmt::format("text is off: cannot open {}: {}", kFontFiles[0], TTF_GetError()));
                return nullptr;
            }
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

bool FontMetrics::inCutFace(std::string_view utf8, bool bold) {
    Face& cut = m_cutFaces[bold ? 1 : 0];
    TTF_Font* f = open(cut, true, bold, cut.pixelSize > 0 ? cut.pixelSize : 16, cut.outline);
    if (!f) return false;
    const int64_t length = int64_t(utf8.size());
    for (int64_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(utf8.data(), i, length, c);
        // An ill-formed sequence goes to the whole face, which says what it lacks.
        if (c < 0) return false;
        if (c < 0x20) continue;  // line breaks and the like are not drawn
        if (!TTF_GlyphIsProvided32(f, Uint32(c))) return false;
    }
    return true;
}

TTF_Font* FontMetrics::face(std::string_view utf8, bool bold, int pixelSize, int outline) {
    if (inCutFace(utf8, bold)) return open(m_cutFaces[bold ? 1 : 0], true, bold, pixelSize, outline);
    return open(m_faces[bold ? 1 : 0], false, bold, pixelSize, outline);
}

bool FontMetrics::available() {
    // The cut face, small and mapped, sets most texts: the whole one, a collection of megabytes,
    // is opened only for a text that needs it.
    if (open(m_cutFaces[0], true, false, m_cutFaces[0].pixelSize > 0 ? m_cutFaces[0].pixelSize : 16, 0)) return true;
    return open(m_faces[0], false, false, m_faces[0].pixelSize > 0 ? m_faces[0].pixelSize : 16, 0) != nullptr;
}

float FontMetrics::width(std::string_view utf8, float size, bool bold) {
    if (utf8.empty() || size <= 0) return 0;
    const int px = std::max(1, int(std::lround(size)));
    TTF_Font* f = face(utf8, bold, px, 0);
    if (!f) return 0;
    m_buffer.assign(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, m_buffer.c_str(), &w, &h) != 0) return 0;
    return float(w) * size / float(px);
}

void FontMetrics::breaks(std::string_view utf8, std::vector<uint32_t>& out) { ruleLineBreaks(utf8, out); }

void FontMetrics::missingGlyphs(std::string_view utf8, bool bold, std::vector<char32_t>& out) {
    const std::u32string codes = decodeUtf8(utf8);
    // Against the whole face: the cut only stands in for it.
    const int px = m_faces[bold ? 1 : 0].pixelSize > 0 ? m_faces[bold ? 1 : 0].pixelSize : 16;
    TTF_Font* f = open(m_faces[bold ? 1 : 0], false, bold, px, 0);
    for (char32_t c : codes) {
        if (c == U'\n' || (f && TTF_GlyphIsProvided32(f, Uint32(c)))) continue;
        bool seen = false;
        for (char32_t m : out) seen = seen || m == c;
        if (!seen) out.push_back(c);
    }
}

}  // namespace engine
