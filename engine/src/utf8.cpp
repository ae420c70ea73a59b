/*
 * Decodes UTF-8 strictly, one sequence at a time, to check, repair or convert text. The public
 * functions loop over next(), which moves the index by at least one byte even on bad input, so the
 * loops end.
 */
#include "engine/utf8.hpp"

namespace engine {

namespace {

constexpr char32_t kMalformed = 0xFFFFFFFF;

// The code point that starts at s[i], advancing i past it; kMalformed (advancing one byte) when the
// bytes there are not one well-formed sequence.
char32_t next(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    const size_t len = (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return kMalformed;
    }
    char32_t c = len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < len; ++k) {
        const auto cont = static_cast<unsigned char>(s[i + k]);
        if ((cont >> 6) != 0x2) {
            ++i;
            return kMalformed;
        }
        c = (c << 6) | (cont & 0x3F);
    }
    // Smallest code point a sequence of each length may carry, indexed by len: C0 80 decodes to 0,
    // below 0x80, and is refused as overlong.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return kMalformed;
    }
    i += len;
    return c;
}

}  // namespace

bool isValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();)
        if (next(s, i) == kMalformed) return false;
    return true;
}

std::string toValidUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const size_t start = i;
        // Bad bytes are replaced one by one: a cut-off E2 82 at the end gives two replacement
        // characters, and the result may outgrow the reserve.
        if (next(s, i) == kMalformed) out += "\xEF\xBF\xBD";
        else out.append(s, start, i - start);
    }
    return out;
}

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const char32_t c = next(s, i);
        out.push_back(c == kMalformed ? U'\uFFFD' : c);
    }
    return out;
}

}  // namespace engine
