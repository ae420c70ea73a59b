/*
 * Takes the sequence length from the lead byte, then gathers six payload bits from each
 * continuation byte.
 */
#pragma once
// UTF-8 to code points, for checking what a font covers. A malformed byte becomes U+FFFD.
#include <string>
#include <string_view>

namespace engine {

inline std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        // For E2 82 AC the lead byte leaves 2, then 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364,
        // which is U+20AC.
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        if (len == 0 || i + size_t(len) > s.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cont >> 6) != 0x2) ok = false;
            c = (c << 6) | (cont & 0x3F);
        }
        out.push_back(ok ? c : U'\uFFFD');
        // A broken sequence uses up one byte, so E2 41 42 gives U+FFFD and then still A and B.
        i += ok ? size_t(len) : 1;
    }
    return out;
}

}  // namespace engine
