#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/i18n/gen/dictionary_merge.h"

namespace app {

// A C++ string literal holding exactly the bytes of `text`. Everything outside printable
// ASCII is written as a three-digit octal escape, so that the generated source is plain
// ASCII whatever the compiler's input charset, and no escape runs into the next byte.
std::string cppStringLiteral(std::string_view text);

// The C++ source of the compiled dictionary: the definition of
// `compiledTranslationEntries()` over a constant array of the entries, in the order given
// (the merge gives them sorted by key, which the lookup relies on).
std::string stringsTableSource(const std::vector<DictionaryText>& entries);

}  // namespace app
