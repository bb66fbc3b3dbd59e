// Translation placeholders over any text, placeholder and value (the input's first two
// lines and the rest): the result is the text split at each placeholder and joined with
// the value, and a dictionary lookup of any key in any language gives a text.
#include <string>
#include <vector>

#include "text/filled_text.h"
#include "base/i18n/tr.h"
#include "fuzz_input.h"

namespace {

// The text cut at each placeholder, left to right.
std::vector<std::string_view> pieces(std::string_view text, std::string_view placeholder) {
  std::vector<std::string_view> out;
  std::size_t from = 0;
  for (auto at = text.find(placeholder); at != std::string_view::npos; at = text.find(placeholder, from)) {
    out.push_back(text.substr(from, at - from));
    from = at + placeholder.size();
  }
  out.push_back(text.substr(from));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [placeholder, rest] = fuzzing::firstLine(fuzzing::textOf(data, size));
  const auto [value, text] = fuzzing::firstLine(rest);
  const std::string filled = fw::filled(text, placeholder, value);
  if (placeholder.empty()) {
    fuzzing::require(filled == text, "an empty placeholder fills nothing");
  } else {
    std::string expected;
    const auto cut = pieces(text, placeholder);
    for (std::size_t i = 0; i < cut.size(); ++i) {
      if (i > 0) expected += value;
      expected += cut[i];
    }
    fuzzing::require(filled == expected, "every placeholder is filled once, left to right");
  }
  for (const char* language : {"en", "fr", "ar"}) {
    const std::string looked = app::tr(text, language);
    fuzzing::require(!looked.empty() || text.empty(), "a key gives a text");
  }
  (void)app::tr(placeholder, value);
  return 0;
}
