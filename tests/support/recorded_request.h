#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

using Fields = std::vector<std::pair<std::string, std::string>>;

// One request as the loopback server received it.
struct RecordedRequest {
  std::string method;
  std::string path;      // as sent, still percent-encoded ("/items/a%2Fb")
  std::string rawQuery;  // as sent, without "?"; empty when there was none
  Fields query;          // rawQuery decoded ("+" is a space), in order
  Fields headers;        // in the order received, as libsoup spells the names
  std::string body;

  // The first header of that name (any case), or none.
  std::optional<std::string> header(std::string_view name) const;
  // The first query value of that name, or none.
  std::optional<std::string> queryValue(std::string_view name) const;
};

// Decodes an application/x-www-form-urlencoded text into its pairs, in order.
Fields decodeForm(std::string_view encoded);

}  // namespace testsupport
