/*
 * Copies the text in one pass, putting the value in place of each placeholder found.
 */
#include "core/i18n/placeholder.h"

namespace app {

std::string filledPlaceholder(std::string_view text, std::string_view placeholder, std::string_view value) {
  // An empty needle is found at the same position again and again, so the loop below would not
  // end.
  if (placeholder.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (auto at = text.find(placeholder); at != std::string_view::npos; at = text.find(placeholder, from)) {
    out.append(text, from, at - from);
    out.append(value);
    from = at + placeholder.size();
  }
  out.append(text, from);
  return out;
}

}  // namespace app
