#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// What the fuzz targets share: the input as text, split where a target reads several
// parts, and the check that ends the run when a property does not hold (libFuzzer keeps
// the input that made it abort).
namespace fuzzing {

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The text before the first line feed, and the rest after it; the whole text and nothing
// when there is no line feed.
inline std::pair<std::string_view, std::string_view> firstLine(std::string_view text) {
  const auto at = text.find('\n');
  if (at == std::string_view::npos) return {text, {}};
  return {text.substr(0, at), text.substr(at + 1)};
}

inline void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

}  // namespace fuzzing
