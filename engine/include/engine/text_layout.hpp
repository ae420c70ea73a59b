#pragma once
// Fitting a text into its rectangle: the size between a minimum and a maximum, the lines and where
// they break. The same code serves every back end (each measures with its own font and breaks lines
// by its own script rules), the drawing of a frame and the layout check.
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// What happens to a text that is too long for one line of its rectangle.
enum class TextOverflow {
    Wrap,    // lines break where the script allows: between words, between CJK characters
    Shrink,  // one line (a '\n' still breaks): only the size gives way
    Clip,    // as Wrap, and whatever still reaches past the rectangle is cut off when drawn
};

// The distance between the baselines of two lines, in font sizes. A line takes this much height.
inline constexpr float kLineHeight = 1.2f;

// What a back end knows about its text.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // The advance width of `utf8` set on one line at `size` pixels.
    virtual float width(std::string_view utf8, float size, bool bold) = 0;
    // Byte offsets inside `utf8` where a new line may begin, ascending, neither 0 nor the end. A
    // Latin word is never broken; Japanese, Chinese and Korean break between characters as their
    // rules allow.
    virtual void breaks(std::string_view utf8, std::vector<uint32_t>& out) = 0;
    // The code points of `utf8` that the font cannot draw, once each.
    virtual void missingGlyphs(std::string_view utf8, bool bold, std::vector<char32_t>& out) = 0;
};

struct TextFit {
    float size = 48;     // the largest size, and the only one when minSize is not below it
    float minSize = 48;  // best fit never goes below this
    TextOverflow overflow = TextOverflow::Wrap;
    bool bold = false;
    bool operator==(const TextFit&) const = default;
};

struct TextLine {
    uint32_t begin = 0, end = 0;  // bytes of the text; spaces at the end of a line left out
    float width = 0;              // at the chosen size
};

struct TextLayout {
    float size = 0;  // the chosen size
    std::vector<TextLine> lines;
    float width = 0;   // the widest line
    float height = 0;  // lines × kLineHeight × size
    // False when the text does not fit its rectangle even at the smallest size (or a word alone is
    // wider than the rectangle): the layout check reports it.
    bool fits = true;
};

// Lays `text` out for a rectangle of `boxW` × `boxH` pixels (0 for no limit): the largest size from
// fit.size down to fit.minSize at which the lines fit, wrapping at break opportunities before giving
// up size. Without metrics the text keeps fit.size and breaks only at '\n'. Reuses `out`'s storage.
void layoutText(TextMetrics* metrics, std::string_view text, float boxW, float boxH, const TextFit& fit,
                TextLayout& out);

}  // namespace engine
