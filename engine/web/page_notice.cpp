/*
 * Shows a text in the page's own #notice element and hides it after twelve seconds, a click or a
 * touch; without that element nothing happens.
 */
#include "page_notice.hpp"

#include <emscripten.h>

#include <string>

namespace engine {

namespace {

EM_JS(void, pyx_notice_show, (const char* text, int length, const char* lang), {
    const box = document.getElementById("notice");
    if (!box) return;
    box.textContent = UTF8ToString(text, length);
    box.lang = UTF8ToString(lang);
    box.classList.add("shown");
    window.pyxaloNotices = (window.pyxaloNotices || 0) + 1;
    const hide = function() { box.classList.remove("shown"); };
    box.onclick = hide;
    box.ontouchend = hide;
    setTimeout(hide, 12000);
});

}  // namespace

void showPageNotice(std::string_view text, std::string_view lang) {
    // A string_view need not end in NUL, but JavaScript reads the tag up to one.
    const std::string tag(lang);
    pyx_notice_show(text.data(), int(text.size()), tag.c_str());
}

}  // namespace engine
