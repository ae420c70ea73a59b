#pragma once
// A font of fixed advances for layout tests: every Latin character is half a size wide, every other
// character a whole size; lines may break after spaces and on either side of a wide character.
#include <string_view>
#include <vector>

#include "engine/text_layout.hpp"

namespace test {

class EvenMetrics final : public engine::TextMetrics {
public:
    float width(std::string_view utf8, float size, bool) override {
        float w = 0;
        for (size_t i = 0; i < utf8.size(); i += length(utf8[i])) w += advance(utf8[i]) * size;
        return w;
    }
    void breaks(std::string_view utf8, std::vector<uint32_t>& out) override {
        for (size_t i = 0, next = 0; i < utf8.size(); i = next) {
            next = i + length(utf8[i]);
            if (next >= utf8.size()) break;
            const bool wideHere = advance(utf8[i]) == 1, wideNext = advance(utf8[next]) == 1;
            if ((utf8[i] == ' ' && utf8[next] != ' ') || wideHere || wideNext) out.push_back(uint32_t(next));
        }
    }
    void missingGlyphs(std::string_view, bool, std::vector<char32_t>&) override {}

private:
    static size_t length(char lead) {
        const auto b = static_cast<unsigned char>(lead);
        return b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : 4;
    }
    static float advance(char lead) { return static_cast<unsigned char>(lead) < 0x80 ? 0.5f : 1.0f; }
};

}  // namespace test
