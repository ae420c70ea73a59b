#pragma once
// The engine's own components: drawing, UI, sound, animation, particles, camera and joystick.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/reflect.hpp"
#include "engine/text_layout.hpp"

namespace engine {

class RenderSystem;

// --- world drawing ---

// An orthographic camera looking down the z axis at the x-y playfield.
class Camera final : public Component {
    PYX_COMPONENT(Camera)
public:
    void describe(FieldVisitor& v) override;
    float orthographicSize = 10;  // half the view's height in world units
    Color background{0.02f, 0.05f, 0.08f, 1};
    // Moves the drawn view only (a shake), in world units: the mapping below and everything the game
    // computes from the camera's position ignore it.
    Vec2 shake;
    // World point to reference pixels (1080 x 1920, y down).
    Vec2 worldToCanvas(Vec3 p) const;
};

class SpriteRenderer final : public Component {
    PYX_COMPONENT(SpriteRenderer)
public:
    void describe(FieldVisitor& v) override;
    SpriteRef sprite;
    Color color;
    int32_t order = 0;       // drawing order: higher on top
    bool flipX = false, flipY = false;
    Vec2 size;               // world units; zero means the sprite's own size at its pixels per unit

private:
    friend class RenderSystem;
    // Once an object has been turned in 3D it is drawn by its facing, never by its z-angle; the
    // mirror is kept while it faces straight towards or away from the viewer.
    bool m_turned3D = false;
    bool m_mirror = false;
};

// --- UI (reference pixels, 1080 x 1920, origin top-left, y down) ---

// The rectangle of a UI element: its object's position (relative to the parent's) is the pivot.
class RectTransform final : public Component {
    PYX_COMPONENT(RectTransform)
public:
    void describe(FieldVisitor& v) override;
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    // The rectangle in reference pixels: x, y of the top-left corner, width, height.
    void canvasRect(float& x, float& y, float& w, float& h) const;
    Vec2 canvasCenter() const;
    bool contains(Vec2 canvasPoint) const;
    // Where the pivot lies on the canvas, and the scale the element is drawn at.
    void canvasPivot(Vec2& pivotPos, Vec2& scale) const;
    // The canvas point an object's local position is measured from (the pivot of its nearest
    // ancestor with a RectTransform, else the canvas origin) and that ancestor's scale.
    static void parentFrame(const GameObject& obj, Vec2& origin, Vec2& scale);
};

class Image final : public Component {
    PYX_COMPONENT(Image)
public:
    void describe(FieldVisitor& v) override;
    SpriteRef sprite;
    Color color;
    bool raycastTarget = true;  // takes pointer events for its object and its parents
    bool preserveAspect = false;
    float fillAmount() const { return m_fill; }
    void setFillAmount(float f);  // limited to [0, 1]
    void setSprite(SpriteRef s) { sprite = s; }

private:
    float m_fill = 1;
};

// A text in its rectangle. With best fit the size gives way, down to minSize, until the text fits;
// wrapping at word boundaries comes first unless the overflow mode keeps it on one line. The text
// is laid out at the element's own size and scales with it, as every drawn child does.
class Text final : public Component {
    PYX_COMPONENT(Text)
public:
    void describe(FieldVisitor& v) override;
    std::string text;
    float fontSize = 60;  // the size, and the largest one with best fit
    bool bestFit = false;
    float minSize = 10;   // with best fit: the smallest size
    std::string overflow = "wrap";  // "wrap", "shrink" (one line) or "clip" (wrap, cut at the edges)
    Color color;
    std::string align = "center";  // "left", "center", "right"
    bool outline = false;
    Color outlineColor{0, 0, 0, 1};
    bool raycastTarget = false;
    void setText(std::string t) { text = std::move(t); }

    // How the text is fitted, from the fields above (outlined text is set in bold).
    TextFit fit() const;
    // The text laid out for a rectangle of w × h reference pixels, kept until the text, the fields
    // or the rectangle change.
    const TextLayout& layout(TextMetrics* metrics, float w, float h);

private:
    TextLayout m_layout;
    std::string m_laidText;
    TextFit m_laidFit;
    float m_laidW = -1, m_laidH = -1;
    const TextMetrics* m_laidBy = nullptr;
};

// Runs the bound operations when tapped (pointer down and up on it).
class Button final : public Component {
    PYX_COMPONENT(Button)
public:
    void describe(FieldVisitor& v) override;
    bool wantsPointer() const override { return true; }
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    // Runs every binding, as a tap does.
    void press();
    std::vector<Binding> onClick;
    bool interactable = true;
    // Without a touch or a mouse: the focus goes here first when this button can be reached (else
    // to the button on top), and the pause key (P, a gamepad's Start) presses a button with pauseKey.
    bool defaultFocus = false;
    bool pauseKey = false;
    bool pressed() const { return m_pressed; }

private:
    bool m_pressed = false;
};

// Runs each binding of a list, as a tap on a control does; a missing target is warned of once.
void runBindings(GameObject& owner, const std::vector<Binding>& bindings);

// Runs its bound operations once, before its first frame (a scene that shows a state at start).
class CallOnStart final : public Component {
    PYX_COMPONENT(CallOnStart)
public:
    void describe(FieldVisitor& v) override;
    void start() override;
    std::vector<Binding> calls;
};

// --- sound ---

class AudioSource final : public Component {
    PYX_COMPONENT(AudioSource)
public:
    void describe(FieldVisitor& v) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void update() override;
    void setClip(ClipRef c) { clip = c; }
    void play();   // restarts the clip from its beginning
    void stop();
    bool isPlaying() const;
    ClipRef clip;
    bool loop = false;
    float volume = 1;
    bool playOnAwake = false;

private:
    int m_voice = -1;
    int m_playingClip = -1;
    // Without a sound device a play still lasts the clip's length, so that game logic and the
    // inspector see the same thing as on a phone.
    bool m_silentPlay = false;
    double m_silentEnd = 0;
    // Played while its music was still being made: it starts once the music is there.
    bool m_waiting = false;
};

// --- animation ---

// One keyframed property of a clip. Values hold 1 to 4 numbers (position/scale 3, rotation 1 as
// degrees about z, color 4, alpha 1, active 1 as 0 or 1).
struct AnimTrack {
    std::string target;    // child name, or "" for the animated object itself
    std::string property;  // "position", "scale", "rotation", "color", "alpha", "active"
    std::vector<float> times;
    std::vector<std::vector<float>> values;
};

struct AnimClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimTrack> tracks;
};

// Plays its default clip (and only that) when asked.
class Animation final : public Component {
    PYX_COMPONENT(Animation)
public:
    void describe(FieldVisitor& v) override;
    void awake() override;
    void start() override;
    void lateUpdate() override;
    void play();
    void stop();
    bool isPlaying() const { return m_playing; }
    float playTime() const { return m_time; }
    JsonText clip;  // the default clip (see AnimClip)
    bool playAutomatically = false;
    bool unscaledTime = false;

private:
    void parse();
    AnimClip m_clip;
    float m_time = 0;
    bool m_playing = false;
    bool m_parsed = false;
};

// States played by name; each state is a clip.
class Animator final : public Component {
    PYX_COMPONENT(Animator)
public:
    void describe(FieldVisitor& v) override;
    void awake() override;
    void start() override;
    void lateUpdate() override;
    // Plays a state from a normalised time (0 its beginning). Layer -1: whichever layer holds it.
    void play(std::string_view state, int layer = -1, float normalizedTime = 0);
    const std::string& currentState() const { return m_state; }
    bool isPlaying() const { return m_playing; }
    JsonText states;  // {"state name": clip, ...}
    std::string defaultState;
    bool unscaledTime = false;

private:
    void parse();
    std::vector<AnimClip> m_clips;
    std::string m_state;
    int m_current = -1;
    float m_time = 0;
    bool m_playing = false;
    bool m_parsed = false;
};

// --- particles ---

class ParticleSystem final : public Component {
    PYX_COMPONENT(ParticleSystem)
public:
    void describe(FieldVisitor& v) override;
    void awake() override;
    void lateUpdate() override;
    void play();
    void stop();  // stops emitting; live particles fade out
    bool isPlaying() const { return m_playing; }
    int aliveCount() const;

    SpriteRef sprite;
    bool playOnAwake = false;
    bool loop = false;
    float duration = 1;     // seconds of emission per play
    float rate = 0;         // particles per second while emitting
    int32_t burst = 10;     // particles at the start of each play
    float lifetime = 0.8f;
    float speedMin = 1, speedMax = 3;
    float spreadDeg = 360;  // emission cone around +y
    float sizeStart = 0.3f, sizeEnd = 0;
    Color colorStart, colorEnd{1, 1, 1, 0};
    float gravity = 0;
    int32_t order = 10;
    int32_t maxParticles = 64;

    struct Particle {
        Vec2 pos, vel;
        float age = 0, life = 1;
    };
    const std::vector<Particle>& particles() const { return m_particles; }
    // The sprite the particles are drawn with (the default dot when `sprite` is unset); -1 draws squares.
    int drawSprite() const { return m_drawSprite; }

private:
    float nextRandom();  // [0, 1), from the system's own generator
    std::vector<Particle> m_particles;
    uint64_t m_rng = 0;
    int m_drawSprite = -1;
    bool m_playing = false;
    float m_emitTime = 0, m_emitCarry = 0;
    void emit(int n);
};

// --- on-screen joystick ---

enum class AxisMode { Both, Horizontal, Vertical };

// The on-screen joystick: a background and a knob. The centre is taken once, before the first frame;
// the radius is half the background's width, read at every event.
class Joystick final : public Component {
    PYX_COMPONENT(Joystick)
public:
    void describe(FieldVisitor& v) override;
    void start() override;
    bool wantsPointer() const override { return true; }
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

    void update() override;

    // The input in [-1, 1]; the keyboard's arrows and A/D drive the horizontal while held, and a
    // gamepad's left stick or D-pad both axes while deflected (by the same axis mode).
    float horizontal() const;
    float vertical() const;
    Vec2 direction() const { return {horizontal(), vertical()}; }
    Vec2 input() const { return m_input; }
    Vec2 center() const { return m_center; }

    ObjectRef background;       // a UI element; the centre and the radius come from it
    ObjectRef handle;           // the knob
    std::string axisMode = "both";  // "both", "horizontal", "vertical"
    float handleRange = 1;      // knob travel factor, 0 to 2
    bool keyboard = true;

private:
    void apply(Vec2 pointer);
    Vec2 restricted(Vec2 in) const;  // the axis mode applied
    void placeHandle(Vec2 in);
    Vec2 m_input;
    Vec2 m_center;
    bool m_hasCenter = false;
    bool m_padShown = false;  // the knob shows a gamepad's deflection
};

}  // namespace engine
