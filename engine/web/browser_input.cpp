/*
 * Turns the browser's touch, mouse and key events into pointer events in reference coordinates, a
 * horizontal key axis and a back press. Static callbacks receive the object through the user
 * pointer and pass events on to its methods, whose result tells the browser whether the event was
 * taken. Fingers, the mouse button and held keys are remembered between events, so moves and
 * releases without a known start are dropped. releaseAll forgets all of that state at once.
 */
#include "browser_input.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// Where the canvas is on the page: left and top, CSS pixels.
EM_JS(void, pyx_canvas_origin, (const char* selector, double* out), {
    const c = document.querySelector(UTF8ToString(selector));
    const r = c ? c.getBoundingClientRect() : {left: 0, top: 0};
    HEAPF64[(out >> 3) + 0] = r.left;
    HEAPF64[(out >> 3) + 1] = r.top;
});

EM_BOOL touchCallback(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* self = static_cast<BrowserInput*>(user);
    const double now = emscripten_get_now();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event also lists fingers that did not move; only the changed ones are passed on.
        if (t.isChanged) self->onTouch(type, t.identifier, t.clientX, t.clientY, now);
    }
    // Taken: no scrolling, no zoom, and no mouse events made up from the touch.
    return EM_TRUE;
}

EM_BOOL mouseCallback(int type, const EmscriptenMouseEvent* e, void* user) {
    return static_cast<BrowserInput*>(user)->onMouse(type, e->button, e->clientX, e->clientY, emscripten_get_now());
}

EM_BOOL keyCallback(int type, const EmscriptenKeyboardEvent* e, void* user) {
    return static_cast<BrowserInput*>(user)->onKey(type, e->code, e->repeat);
}

EM_BOOL blurCallback(int, const EmscriptenFocusEvent*, void* user) {
    static_cast<BrowserInput*>(user)->onBlur();
    return EM_FALSE;
}

}  // namespace

// The browser keeps this pointer and the selector text is not copied, so the object must stay at
// its address and the text must outlive it.
BrowserInput::BrowserInput(Input& input, std::function<CanvasSize()> size, const char* canvasSelector)
    : m_input(input), m_size(std::move(size)), m_selector(canvasSelector) {
    emscripten_set_touchstart_callback(m_selector, this, EM_TRUE, touchCallback);
    emscripten_set_touchmove_callback(m_selector, this, EM_TRUE, touchCallback);
    emscripten_set_touchend_callback(m_selector, this, EM_TRUE, touchCallback);
    emscripten_set_touchcancel_callback(m_selector, this, EM_TRUE, touchCallback);
    emscripten_set_mousedown_callback(m_selector, this, EM_TRUE, mouseCallback);
    // Moves and the release are followed outside the canvas too, so a drag that leaves it ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, mouseCallback);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, mouseCallback);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, keyCallback);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, keyCallback);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, blurCallback);
}

// Passing a null callback removes the handler. The targets must match those of the constructor, or
// an event could still reach the destroyed object.
BrowserInput::~BrowserInput() {
    emscripten_set_touchstart_callback(m_selector, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(m_selector, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(m_selector, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(m_selector, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(m_selector, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
}

// Goes from CSS pixels to output pixels, then into the centred game area. For a 1600x900 output
// the full width would need a height of 2844, so the area is 900 high and 506.25 wide and starts
// at x 546.875. Output x 800 then gives half the reference width. Points in the side bars are not
// clamped and come out negative or beyond the reference size.
Vec2 BrowserInput::toReference(double cssX, double cssY, const CanvasSize& s) {
    // A canvas without a size would cause a division by zero.
    if (s.cssWidth <= 0 || s.cssHeight <= 0 || s.outputWidth <= 0 || s.outputHeight <= 0) return {};
    const double px = cssX * s.outputWidth / s.cssWidth, py = cssY * s.outputHeight / s.cssHeight;
    // The same 9:16 area the renderer draws the game in: the largest one centred in the output.
    const double ow = s.outputWidth, oh = s.outputHeight;
    double vw = ow, vh = ow * kReferenceHeight / kReferenceWidth;
    if (vh > oh) {
        vh = oh;
        vw = oh * kReferenceWidth / kReferenceHeight;
    }
    const double vx = (ow - vw) / 2, vy = (oh - vh) / 2;
    return {float((px - vx) * kReferenceWidth / vw), float((py - vy) * kReferenceHeight / vh)};
}

// The origin is asked for on each event, because scrolling or a layout change moves the canvas on
// the page.
Vec2 BrowserInput::clientToReference(long clientX, long clientY) const {
    double origin[2] = {};
    pyx_canvas_origin(m_selector, origin);
    return toReference(double(clientX) - origin[0], double(clientY) - origin[1], m_size());
}

bool BrowserInput::onTouch(int type, long id, long clientX, long clientY, double now) {
    // Noted even while paused, so that mouse events following the touch are still recognised as
    // its echo.
    m_lastTouchMs = now;
    if (m_paused) return true;
    auto it = std::find_if(m_fingers.begin(), m_fingers.end(), [id](const Finger& f) { return f.id == id; });
    const Vec2 at = clientToReference(clientX, clientY);
    switch (type) {
    case EMSCRIPTEN_EVENT_TOUCHSTART:
        if (it != m_fingers.end()) break;  // a start we already know of
        // Each touch gets a new pointer number, because a browser may reuse an identifier once its
        // finger is lifted.
        m_fingers.push_back({id, m_nextPointer++});
        m_input.pointer({m_fingers.back().pointer, at, PointerPhase::Down});
        break;
    case EMSCRIPTEN_EVENT_TOUCHMOVE:
        if (it != m_fingers.end()) m_input.pointer({it->pointer, at, PointerPhase::Move});
        break;
    case EMSCRIPTEN_EVENT_TOUCHEND:
    case EMSCRIPTEN_EVENT_TOUCHCANCEL:
        if (it == m_fingers.end()) break;
        m_input.pointer({it->pointer, at, PointerPhase::Up});
        m_fingers.erase(it);
        break;
    default: break;
    }
    return true;
}

bool BrowserInput::onMouse(int type, int button, long clientX, long clientY, double now) {
    // The mouse events a browser makes up after a touch were already handled as the finger.
    if (now - m_lastTouchMs < kTouchMouseGapMs || m_paused) return false;
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        // Only the main button counts. The mouse is always pointer 0.
        if (button != 0) return false;
        m_mouseDown = true;
        m_input.pointer({0, clientToReference(clientX, clientY), PointerPhase::Down});
        return true;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        // Moves arrive from the whole window; without a press on the canvas they are left to the
        // page.
        if (!m_mouseDown) return false;
        m_input.pointer({0, clientToReference(clientX, clientY), PointerPhase::Move});
        return true;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        if (!m_mouseDown || button != 0) return false;
        m_mouseDown = false;
        m_input.pointer({0, clientToReference(clientX, clientY), PointerPhase::Up});
        return true;
    default: return false;
    }
}

// Each key has its own bit, so letting go of A while the left arrow is still held keeps the axis
// at -1. Left and right together give 0.
void BrowserInput::updateKeyAxis() {
    const bool left = m_keysHeld & (kKeyLeft | kKeyA);
    const bool right = m_keysHeld & (kKeyRight | kKeyD);
    m_input.setKeyboardHorizontal(float(int(right) - int(left)));
}

bool BrowserInput::onKey(int type, const char* code, bool repeat) {
    // code names the key's position, not its letter, so KeyA and KeyD stay in the same place on
    // other keyboard layouts.
    const unsigned bit = std::strcmp(code, "ArrowLeft") == 0    ? kKeyLeft
                         : std::strcmp(code, "ArrowRight") == 0 ? kKeyRight
                         : std::strcmp(code, "KeyA") == 0       ? kKeyA
                         : std::strcmp(code, "KeyD") == 0       ? kKeyD
                                                                : 0;
    if (bit) {
        // A release always clears the bit, and so does a press while paused, so no key stays held
        // through a pause.
        if (type == EMSCRIPTEN_EVENT_KEYDOWN && !m_paused) m_keysHeld |= bit;
        else m_keysHeld &= ~bit;
        updateKeyAxis();
        return true;
    }
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && !repeat && !m_paused && std::strcmp(code, "Escape") == 0) {
        m_input.pressBack();
        return true;
    }
    // Every other key keeps its browser meaning (reload, developer tools, zoom).
    return false;
}

// A finger or button still down afterwards has no entry left, so its moves and release are ignored
// until a new press.
void BrowserInput::releaseAll() {
    m_input.releaseAll();
    m_input.setKeyboardHorizontal(0);
    m_keysHeld = 0;
    m_fingers.clear();
    m_mouseDown = false;
}

}  // namespace engine
