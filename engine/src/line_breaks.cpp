#include "engine/line_breaks.hpp"

namespace engine {

namespace {

// The line breaking classes that matter to the game's scripts; everything else counts as a letter.
enum class Lb : uint8_t {
    AL,  // letters and anything not named below
    NU,  // digits
    SP,  // space
    CM,  // combining marks and joiners: they go with the character before them
    GL,  // no-break space and word joiner
    ZW,  // zero-width space: a break after it
    OP,  // opening punctuation: no break after
    CL,  // closing punctuation: no break before
    CP,  // closing parenthesis
    EX,  // ! ?
    IS,  // , . : ;
    SY,  // /
    QU,  // quotation marks: no break on either side
    NS,  // small kana, the prolonged sound mark, iteration marks: no break before
    IN,  // ellipsis
    PO,  // % and the like, after a number
    PR,  // currency signs, before a number
    HY,  // hyphen-minus
    BA,  // dashes and other breaks after
    ID,  // ideographs, kana, Hangul syllables, emoji: a break on either side
};

bool in(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

Lb classOf(char32_t c) {
    if (c < 0x80) {
        if (c >= '0' && c <= '9') return Lb::NU;
        switch (c) {
        case ' ': return Lb::SP;
        case '\t': return Lb::BA;
        case '(': case '[': case '{': return Lb::OP;
        case ')': case ']': return Lb::CP;
        case '}': return Lb::CL;
        case '!': case '?': return Lb::EX;
        case ',': case '.': case ':': case ';': return Lb::IS;
        case '/': return Lb::SY;
        case '"': case '\'': return Lb::QU;
        case '%': return Lb::PO;
        case '$': case '+': case '\\': return Lb::PR;
        case '-': return Lb::HY;
        case '|': return Lb::BA;
        default: return Lb::AL;
        }
    }
    switch (c) {
    case 0x00A0: case 0x2007: case 0x202F: case 0x2060: case 0xFEFF: return Lb::GL;
    case 0x200B: return Lb::ZW;
    case 0x200D: return Lb::CM;
    case 0x00AB: case 0x00BB: case 0x2018: case 0x2019: case 0x201B: case 0x201C: case 0x201D: case 0x201F:
    case 0x2039: case 0x203A: return Lb::QU;
    case 0x00A1: case 0x00BF: case 0x201A: case 0x201E: return Lb::OP;
    case 0x2026: case 0x2025: return Lb::IN;
    case 0x00B0: case 0x2030: case 0x2031: case 0x2103: case 0x2109: case 0x00A2: case 0xFF05: case 0xFFE0:
        return Lb::PO;
    case 0x00A3: case 0x00A5: case 0x20AC: case 0x2116: case 0xFF04: case 0xFFE1: case 0xFFE5: case 0xFFE6:
        return Lb::PR;
    case 0x2010: case 0x2012: case 0x2013: case 0x00AD: return Lb::BA;
    case 0x2014: return Lb::ID;  // the em dash breaks on either side (B2, near enough)
    case 0x3000: return Lb::BA;
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF61: case 0xFF64: return Lb::CL;
    case 0x3009: case 0x300B: case 0x300D: case 0x300F: case 0x3011: case 0x3015: case 0x3017: case 0x3019:
    case 0x301B: case 0x301E: case 0x301F: case 0xFF3D: case 0xFF5D: case 0xFF60: case 0xFF63: return Lb::CL;
    case 0xFF09: return Lb::CP;
    case 0x3008: case 0x300A: case 0x300C: case 0x300E: case 0x3010: case 0x3014: case 0x3016: case 0x3018:
    case 0x301A: case 0x301D: case 0xFF08: case 0xFF3B: case 0xFF5B: case 0xFF5F: case 0xFF62: return Lb::OP;
    case 0xFF01: case 0xFF1F: case 0x203C: case 0x2049: return Lb::EX;
    case 0xFF1A: case 0xFF1B: case 0x30FB: case 0xFF65: case 0x30FC: case 0xFF70: case 0x301C: case 0x303B:
    case 0x3005: case 0x309D: case 0x309E: case 0x30FD: case 0x30FE: case 0x309B: case 0x309C: case 0x30A0:
    case 0x30A1: case 0x30A3: case 0x30A5: case 0x30A7: case 0x30A9: case 0x30C3: case 0x30E3: case 0x30E5:
    case 0x30E7: case 0x30EE: case 0x30F5: case 0x30F6: case 0x3041: case 0x3043: case 0x3045: case 0x3047:
    case 0x3049: case 0x3063: case 0x3083: case 0x3085: case 0x3087: case 0x308E: case 0x3095: case 0x3096:
        return Lb::NS;
    default: break;
    }
    if (in(c, 0x0300, 0x036F) || in(c, 0x0483, 0x0489) || in(c, 0x1AB0, 0x1AFF) || in(c, 0x1DC0, 0x1DFF) ||
        in(c, 0x20D0, 0x20FF) || in(c, 0xFE00, 0xFE0F) || in(c, 0xFE20, 0xFE2F) || in(c, 0x3099, 0x309A) ||
        in(c, 0xE0100, 0xE01EF) || in(c, 0x1F3FB, 0x1F3FF))
        return Lb::CM;
    if (in(c, 0x31F0, 0x31FF) || in(c, 0xFF67, 0xFF6F)) return Lb::NS;  // small katakana
    if (in(c, 0x2E80, 0x2FFF) || in(c, 0x3003, 0x3004) || in(c, 0x3006, 0x3007) || in(c, 0x3012, 0x3013) ||
        in(c, 0x3020, 0x3029) || in(c, 0x3030, 0x303A) || in(c, 0x303C, 0x303F) || in(c, 0x3040, 0x30FF) ||
        in(c, 0x3100, 0x31EF) || in(c, 0x3200, 0x4DBF) || in(c, 0x4E00, 0x9FFF) || in(c, 0xA000, 0xA4CF) ||
        in(c, 0xAC00, 0xD7A3) || in(c, 0xF900, 0xFAFF) || in(c, 0xFE30, 0xFE4F) || in(c, 0xFF00, 0xFFEF) ||
        in(c, 0x1F000, 0x1FAFF) || in(c, 0x20000, 0x3FFFD))
        return Lb::ID;
    if (in(c, 0x0660, 0x0669) || in(c, 0x06F0, 0x06F9) || in(c, 0x0966, 0x096F)) return Lb::NU;
    return Lb::AL;
}

// One code point: where it starts and its class.
struct Unit {
    uint32_t at;
    Lb cls;
};

void decode(std::string_view s, std::vector<Unit>& out) {
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        const size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t c = 0xFFFD;
        size_t used = 1;
        if (len == 1) {
            c = b;
        } else if (len > 1 && i + len <= s.size()) {
            c = len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
            bool ok = true;
            for (size_t k = 1; k < len; ++k) {
                const auto cont = static_cast<unsigned char>(s[i + k]);
                ok = ok && (cont >> 6) == 0x2;
                c = (c << 6) | (cont & 0x3F);
            }
            if (ok) used = len;
            else c = 0xFFFD;
        }
        out.push_back({uint32_t(i), classOf(c)});
        i += used;
    }
}

bool closing(Lb c) { return c == Lb::CL || c == Lb::CP || c == Lb::EX || c == Lb::IS || c == Lb::SY; }

// What comes before a possible break, beyond the class right before it.
struct Context {
    Lb beforeSpaces = Lb::AL;       // the last class that was not a space
    bool hyphenStartsWord = false;  // the class before is a hyphen at the start of a word
    bool inNumber = false;          // what comes before is a number: a digit, then digits, '.', ',', '/'
};

// Whether a line may break between `before` (the class of what precedes, marks folded into their
// base) and `after`, which `next` follows.
bool mayBreak(Lb before, Lb after, Lb next, const Context& x) {
    if (before == Lb::ZW) return true;
    if (after == Lb::CM || after == Lb::SP || after == Lb::ZW) return false;
    if (before == Lb::GL || after == Lb::GL) return false;
    // A space may still end a line before a decimal point that starts a number (" .5").
    if (closing(after)) return before == Lb::SP && after == Lb::IS && next == Lb::NU;
    if (before == Lb::OP || (before == Lb::SP && x.beforeSpaces == Lb::OP)) return false;
    if (before == Lb::SP && x.beforeSpaces == Lb::QU && after == Lb::OP) return false;
    if (before == Lb::SP) return true;
    if (before == Lb::QU || after == Lb::QU) return false;
    if (after == Lb::BA || after == Lb::HY || after == Lb::NS || after == Lb::IN) return false;
    if (after == Lb::PO && (before == Lb::NU || before == Lb::ID || before == Lb::CL || before == Lb::CP)) return false;
    if (before == Lb::PR && (after == Lb::NU || after == Lb::ID || after == Lb::AL || after == Lb::OP)) return false;
    if ((before == Lb::PR || before == Lb::PO) && after == Lb::AL) return false;
    if (before == Lb::AL && (after == Lb::PR || after == Lb::PO)) return false;
    if (before == Lb::HY) return !(after == Lb::NU || (x.hyphenStartsWord && after == Lb::AL));
    if (before == Lb::BA) return true;
    if (before == Lb::ID || after == Lb::ID) return true;
    if (before == Lb::IS && after == Lb::NU) return false;
    if (before == Lb::SY && after == Lb::NU) return !x.inNumber;
    if (before == Lb::IS) return after != Lb::AL;
    if (before == Lb::CP) return !(after == Lb::AL || after == Lb::NU);
    if (before == Lb::SY) return true;
    if (after == Lb::OP) return !(before == Lb::AL || before == Lb::NU);
    if (before == Lb::CL || before == Lb::EX || before == Lb::NS || before == Lb::IN || before == Lb::PO) return true;
    return false;  // letters and digits among themselves
}

}  // namespace

void ruleLineBreaks(std::string_view utf8, std::vector<uint32_t>& out) {
    thread_local std::vector<Unit> units;
    units.clear();
    decode(utf8, units);
    Lb before = Lb::AL;  // marks folded into their base; a mark after a space counts as a letter
    Context x;
    bool wordStart = true;
    for (size_t i = 0; i < units.size(); ++i) {
        const Lb cls = units[i].cls;
        const Lb next = i + 1 < units.size() ? units[i + 1].cls : Lb::SP;
        if (i > 0 && mayBreak(before, cls, next, x)) out.push_back(units[i].at);
        if (cls == Lb::CM) {
            if (before == Lb::SP || before == Lb::ZW || i == 0) before = Lb::AL;
            wordStart = false;
            continue;
        }
        x.hyphenStartsWord = cls == Lb::HY && wordStart;
        x.inNumber = cls == Lb::NU || (x.inNumber && (cls == Lb::IS || cls == Lb::SY));
        wordStart = cls == Lb::SP || cls == Lb::ZW || cls == Lb::GL;
        if (cls != Lb::SP) x.beforeSpaces = cls;
        before = cls;
    }
}

}  // namespace engine
