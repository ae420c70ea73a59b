#include "engine/utf8.hpp"

#include <unicode/utf8.h>

#include <cstdint>

namespace engine {

namespace {

// Calls `each(begin, end, c)` for every code point of `s`, c negative for an ill-formed sequence (as
// ICU counts it: the longest start of a well-formed sequence, or one byte); stops when it returns false.
template <class Each>
void forEachCodePoint(std::string_view s, Each each) {
    const int64_t length = int64_t(s.size());
    for (int64_t i = 0; i < length;) {
        const int64_t begin = i;
        UChar32 c;
        U8_NEXT(s.data(), i, length, c);
        if (!each(begin, i, c)) return;
    }
}

}  // namespace

bool isValidUtf8(std::string_view s) {
    bool valid = true;
    forEachCodePoint(s, [&](int64_t, int64_t, UChar32 c) { return valid = c >= 0; });
    return valid;
}

std::string toValidUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    forEachCodePoint(s, [&](int64_t begin, int64_t end, UChar32 c) {
        if (c < 0) out += "\xEF\xBF\xBD";
        else out.append(s.substr(size_t(begin), size_t(end - begin)));
        return true;
    });
    return out;
}

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    forEachCodePoint(s, [&](int64_t, int64_t, UChar32 c) {
        out.push_back(c < 0 ? U'\uFFFD' : char32_t(c));
        return true;
    });
    return out;
}

}  // namespace engine
