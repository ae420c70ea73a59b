#pragma once
// A renderer that hashes every drawing call of a frame instead of drawing it: two frames with the
// same signature show the same picture. It also keeps, for each call, its own hash and the
// rectangle it can touch, so that two frames can be compared call by call (the area that changed),
// and the call itself, so that the frame can then be drawn without walking the objects again; and
// it notes where the last translucent fill over the whole game's area falls (the dim behind a
// panel) and the hash of everything up to it.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/render.hpp"

namespace engine {

// One drawing call: its hash and the output pixels it can touch.
struct CallMark {
    uint64_t hash = 0;
    RectF box;
};

// One drawing call as it was made. A text's string and layout are the element's own: they hold
// until the objects next change.
struct DrawCall {
    enum class Kind : uint8_t { Sprite, Fill, Text };
    Kind kind = Kind::Sprite;
    SpriteDraw sprite;
    RectF box;    // a fill's rectangle, a text's box
    Color color;  // a fill's
    std::string_view text;
    const TextLayout* layout = nullptr;
    TextStyle style;
};

// What a frame drew, for comparing it with the next: the frame's own state (clear colour,
// viewport) and its calls in order, marked and as made.
struct FrameMarks {
    uint64_t base = 0;
    std::vector<CallMark> calls;
    Color clear;
    RectF viewport;
    std::vector<DrawCall> draws;
    // The leading calls up to the last translucent fill over the whole game's area (a dim behind a
    // panel) and their hash; 0 calls when there is none.
    int backdropCalls = 0;
    uint64_t backdropHash = 0;
};

// Where two frames' calls differ, as rectangles that may overlap (none when every call is the
// same). Calls are matched in order by their hashes, so that a call added or taken away (a shot
// fired, a spark gone) marks only its own rectangle, and a call that differs marks its rectangles
// in both frames. Those near each other are merged, and one that cuts a text's rectangle takes
// that rectangle in (once: not the texts that rectangle cuts in turn): a text's picture is drawn
// scaled, and a scaled picture cut by an edge can be sampled a pixel apart from the whole one. Not
// the texts under a dim that both frames have the same: the renderer keeps that backdrop as one
// picture and copies it, or draws the frame whole while it keeps it.
// False when it cannot be told that way (another clear colour or viewport): the whole frame changed.
bool changedAreas(const FrameMarks& before, const FrameMarks& now, std::vector<RectF>& areas);

class SignatureRenderer final : public Renderer {
public:
    // `marks` (may be null) is filled with the frame's calls; its storage is reused.
    SignatureRenderer(int w, int h, FrameMarks* marks);
    uint64_t hash = 1469598103934665603ull;
    int calls = 0;

    int outputWidth() const override { return m_w; }
    int outputHeight() const override { return m_h; }
    void registerSprite(int, const Bitmap&) override {}
    void releaseSprite(int) override {}
    void beginFrame(Color c) override;
    void setViewport(const RectF& v) override;
    void drawSprite(const SpriteDraw& d) override;
    void fillRect(const RectF& r, Color c) override;
    void drawText(std::string_view t, const TextLayout& layout, const RectF& box, const TextStyle& st) override;
    bool capture(RgbImage&) override { return false; }
    void present() override {}

private:
    static constexpr uint64_t kSeed = 1469598103934665603ull;
    // A field a step: a frame of a busy level makes hundreds of calls of a dozen fields each, and
    // a step a byte took most of the time the frame's hash cost. Each step is a bijection of the
    // field for a given hash so far, so a call that differs in one field always hashes apart.
    static void mixWord(uint64_t& h, uint64_t w) { h = (std::rotl(h, 5) ^ w) * 0x517cc1b727220a95ull; }
    template <class T>
    static void mixInto(uint64_t& h, const T& v) {
        if constexpr (std::is_same_v<T, Color>) {
            mixInto(h, v.r), mixInto(h, v.g), mixInto(h, v.b), mixInto(h, v.a);
        } else if constexpr (std::is_same_v<T, RectF>) {
            mixInto(h, v.x), mixInto(h, v.y), mixInto(h, v.w), mixInto(h, v.h);
        } else if constexpr (std::is_same_v<T, std::string_view>) {
            mixWord(h, v.size());
            for (size_t i = 0; i < v.size(); i += 8) {
                uint64_t w = 0;
                std::memcpy(&w, v.data() + i, std::min<size_t>(8, v.size() - i));
                mixWord(h, w);
            }
        } else {
            static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8);
            uint64_t w = 0;
            std::memcpy(&w, &v, sizeof(T));
            mixWord(h, w);
        }
    }
    // Into the call's own hash; the frame's folds in each call's once it ends.
    template <class... T>
    void mix(const T&... v) {
        uint64_t h = m_call;  // in a register through the fields, not stored after each
        (mixInto(h, v), ...);
        m_call = h;
    }
    void startCall() { m_call = kSeed; }
    void endCall(const RectF& box);
    // A new call in the marks to fill in, or null without marks.
    DrawCall* record(DrawCall::Kind kind);

    int m_w, m_h;
    RectF m_view{};
    FrameMarks* m_marks;
    uint64_t m_call = kSeed;
};

}  // namespace engine
