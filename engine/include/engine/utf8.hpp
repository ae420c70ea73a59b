#pragma once
// UTF-8 as the texts of files, the store and the command line may hold it: possibly not UTF-8 at
// all. Strict decoding: overlong forms, surrogates and code points past U+10FFFF are malformed, and
// an ill-formed sequence is one U+FFFD as Unicode recommends (a sequence cut short is one, each stray
// byte is one). ICU does the decoding, so these are the desktop's (as engine/host.hpp is).
#include <string>
#include <string_view>

namespace engine {

// True when `s` is well-formed UTF-8.
bool isValidUtf8(std::string_view s);
// `s` with each ill-formed sequence replaced by U+FFFD; well-formed text comes back unchanged.
std::string toValidUtf8(std::string_view s);
// The code points of `s`; an ill-formed sequence becomes U+FFFD.
std::u32string decodeUtf8(std::string_view s);

}  // namespace engine
