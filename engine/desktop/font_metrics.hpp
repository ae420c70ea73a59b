#pragma once
// The text font of the desktop and headless back ends, as the layout sees it: widths from SDL_ttf,
// lines broken by the engine's rules (words; between CJK characters as their rules allow), which
// break every text of the game where ICU's line breaker does.
//
// Each font file is opened once, as one face whose size and outline are set before each use: the
// CJK collections are about 20 MB each, and opening one costs milliseconds and megabytes (FreeType
// keeps 2.7 MB of each face's tables). A text whose every character a cut of the same face holds
// (Latin, Greek, Cyrillic: see scripts/subset_fonts.py) is set in the cut, which draws it exactly
// as the whole face does for a tenth of the memory; the whole face opens only for the others.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text_layout.hpp"

struct _TTF_Font;

namespace engine {

class FontMetrics final : public TextMetrics {
public:
    FontMetrics();
    ~FontMetrics() override;
    FontMetrics(const FontMetrics&) = delete;
    FontMetrics& operator=(const FontMetrics&) = delete;

    float width(std::string_view utf8, float size, bool bold) override;
    void breaks(std::string_view utf8, std::vector<uint32_t>& out) override;
    void missingGlyphs(std::string_view utf8, bool bold, std::vector<char32_t>& out) override;

    // Where the cut faces are ("latin-regular.otf", "latin-bold.otf"), for every FontMetrics made
    // after; without them every text is set in the whole faces.
    static void setCutFaceFolder(std::string dir);

    // The face for `utf8` at a pixel size and outline (pixels), set up for this use; null when there
    // is no font (said once in the log). Valid until the next call.
    _TTF_Font* face(std::string_view utf8, bool bold, int pixelSize, int outline);
    // Whether `utf8` is set in the cut face.
    bool inCutFace(std::string_view utf8, bool bold);
    // False once neither the cut face nor the whole one could be opened: no text for the rest of
    // the run.
    bool available();

private:
    struct Face {
        _TTF_Font* font = nullptr;
        int pixelSize = 0;
        int outline = 0;
        bool tried = false;
        // The font file mapped into memory (the cut faces), which FreeType then reads without a
        // system call.
        void* mapped = nullptr;
        size_t mappedSize = 0;
    };

    _TTF_Font* open(Face& f, bool cut, bool bold, int pixelSize, int outline);
    // Opens face `index` of `file` into `f`, from a mapping of the file when `mapped`; false when it
    // cannot be.
    static bool openFile(Face& f, const char* file, int pixelSize, int index, bool mapped);
    static void close(Face& f);

    bool m_ttfReady = false;
    std::string m_cutFolder;
    Face m_faces[2];     // the whole faces: regular, bold
    Face m_cutFaces[2];  // their cuts
    std::string m_buffer;  // a NUL-terminated copy for SDL_ttf
};

}  // namespace engine
