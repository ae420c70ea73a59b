/*
 * Works out where a UI element lies on the canvas. The pivot's place and the scale come from
 * canvasPivot(), which climbs through parentFrame() from parent to parent; the rectangle, its
 * centre and the hit test build on that. Nothing is cached, and rotation plays no part.
 */
#include "engine/components.hpp"
#include "engine/game_object.hpp"

namespace engine {

void RectTransform::describe(FieldVisitor& v) {
    v.field("size", size, FieldKind::Designer);
    v.field("pivot", pivot, FieldKind::Designer);
}

void RectTransform::parentFrame(const GameObject& obj, Vec2& origin, Vec2& scale) {
    // Parents without a RectTransform are passed over, and their position and scale do not count.
    for (const GameObject* p = obj.parent(); p; p = p->parent()) {
        if (const RectTransform* rt = p->getComponent<RectTransform>()) {
            rt->canvasPivot(origin, scale);
            return;
        }
    }
    // A root element is placed on the canvas directly.
    origin = {0, 0};
    scale = {1, 1};
}

void RectTransform::canvasPivot(Vec2& pivotPos, Vec2& scale) const {
    Vec2 origin, parentScale;
    parentFrame(gameObject(), origin, parentScale);
    Vec3 lp = gameObject().localPosition();
    Vec3 ls = gameObject().localScale();
    pivotPos = {origin.x + lp.x * parentScale.x, origin.y + lp.y * parentScale.y};
    scale = {parentScale.x * ls.x, parentScale.y * ls.y};
}

void RectTransform::canvasRect(float& x, float& y, float& w, float& h) const {
    Vec2 p, s;
    canvasPivot(p, s);
    w = size.x * s.x;
    h = size.y * s.y;
    // A width of 100 with pivot 0.5 at x 200 starts at 150.
    x = p.x - w * pivot.x;
    y = p.y - h * pivot.y;
}

Vec2 RectTransform::canvasCenter() const {
    float x, y, w, h;
    canvasRect(x, y, w, h);
    return {x + w / 2, y + h / 2};
}

bool RectTransform::contains(Vec2 p) const {
    float x, y, w, h;
    canvasRect(x, y, w, h);
    // The far edges are left out, so neighbours sharing an edge never both contain a point.
    return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h;
}

}  // namespace engine
