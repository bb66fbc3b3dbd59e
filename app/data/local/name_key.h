#pragma once

#include <string>
#include <string_view>

namespace app {

// The one case-insensitive order of names and titles: the text lower-cased (Unicode),
// as UTF-16 code units; compare the keys with <. A text that is not valid UTF-8 sorts by
// its bytes after every valid one.
std::u16string caseInsensitiveKey(std::string_view text);

// The same key as bytes, each code unit high byte first, so that comparing the bytes
// (SQLite's order of blobs) is comparing the keys.
std::string caseInsensitiveKeyBytes(std::string_view text);
// The same bytes appended to `bytes`: the keys of many names in one buffer.
void appendCaseInsensitiveKeyBytes(std::string_view text, std::string& bytes);

}  // namespace app
