#pragma once
// A short notice over the game, in the page itself (#notice): the game goes on under it. It fades
// after a while or when touched.
#include <string_view>

namespace engine {

// Shows `text` in the language `lang` (a BCP 47 tag, for the page's fonts and screen readers).
void showPageNotice(std::string_view text, std::string_view lang);

}  // namespace engine
