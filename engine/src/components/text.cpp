/*
 * Lists a text component's fields for a visitor and turns its settings into a laid-out text. fit()
 * packs the sizing settings into one value, which layout() compares with the last one to tell
 * whether the stored layout still holds.
 */
#include "engine/components.hpp"

#include <algorithm>

namespace engine {

void Text::describe(FieldVisitor& v) {
    v.field("text", text, FieldKind::Designer);
    v.field("fontSize", fontSize, FieldKind::Designer);
    v.field("bestFit", bestFit, FieldKind::Designer);
    v.field("minSize", minSize, FieldKind::Designer);
    v.field("overflow", overflow, FieldKind::Designer);
    v.field("color", color, FieldKind::Designer);
    v.field("align", align, FieldKind::Designer);
    v.field("outline", outline, FieldKind::Designer);
    v.field("outlineColor", outlineColor, FieldKind::Designer);
    v.field("raycastTarget", raycastTarget, FieldKind::Designer);
}

TextFit Text::fit() const {
    TextFit f;
    f.size = fontSize;
    // The smaller of the two, so a minSize of 40 over a fontSize of 24 gives 24.
    f.minSize = bestFit ? std::min(minSize, fontSize) : fontSize;
    // An unknown value wraps.
    f.overflow = overflow == "shrink" ? TextOverflow::Shrink : overflow == "clip" ? TextOverflow::Clip : TextOverflow::Wrap;
    f.bold = outline;
    return f;
}

const TextLayout& Text::layout(TextMetrics* metrics, float w, float h) {
    const TextFit f = fit();
    // Each input of the layout must be compared here and stored below, or a stale layout is
    // returned.
    if (metrics != m_laidBy || w != m_laidW || h != m_laidH || !(f == m_laidFit) || text != m_laidText) {
        layoutText(metrics, text, w, h, f, m_layout);
        m_laidBy = metrics;
        m_laidW = w;
        m_laidH = h;
        m_laidFit = f;
        m_laidText = text;
    }
    return m_layout;
}

}  // namespace engine
