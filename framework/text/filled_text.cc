/*
 * Substring replacement on a copy of the input, in one forward pass.
 */
#include "text/filled_text.h"

namespace fw {

std::string filled(std::string_view given, std::string_view placeholder, std::string_view value) {
  std::string text(given);
  // find() matches an empty placeholder at every position, so the loop would never end.
  if (placeholder.empty()) return text;
  for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
  return text;
}

}  // namespace fw
