// The one encoder of ids in request paths: its output is one segment (no "/", "?" or "#"),
// never "." or ".." once decoded, and decodes back to the id; the ids it refuses are the
// empty one, "." and "..".
#include <http/url_encoding.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "fuzz_input.h"

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A server's reading of one segment: every %XX is the byte XX; none for a broken escape.
std::optional<std::string> percentDecoded(std::string_view segment) {
  std::string out;
  for (std::size_t i = 0; i < segment.size(); ++i) {
    if (segment[i] != '%') {
      out += segment[i];
      continue;
    }
    if (segment.size() - i < 3) return std::nullopt;
    const int high = hexValue(segment[i + 1]);
    const int low = hexValue(segment[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view id = fuzzing::textOf(data, size);
  std::string segment;
  try {
    segment = fw::pathSegment(id);
  } catch (const std::invalid_argument&) {
    fuzzing::require(id.empty() || id == "." || id == "..", "only an empty id, \".\" and \"..\" are refused");
    return 0;
  }
  fuzzing::require(!id.empty() && id != "." && id != "..", "an empty id, \".\" and \"..\" are refused");
  fuzzing::require(segment.find_first_of("/?#") == std::string::npos, "the segment holds no \"/\", \"?\" or \"#\"");
  const std::optional<std::string> decoded = percentDecoded(segment);
  fuzzing::require(decoded.has_value(), "every escape of the segment is whole");
  fuzzing::require(*decoded == id, "the segment decodes to the id");
  fuzzing::require(*decoded != "." && *decoded != "..", "the segment never decodes to \".\" or \"..\"");
  fuzzing::require(segment != "." && segment != "..", "the segment is never \".\" or \"..\"");
  return 0;
}
