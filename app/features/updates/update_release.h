#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <json/json.h>

namespace app {

// One release as the update server describes it. Reading never fails on content: each
// field takes a tolerant conversion of whatever the server sent.
struct UpdateRelease {
  std::string app;
  std::string platform;
  std::string channel = "stable";
  std::string version;
  std::int64_t versionCode = 0;
  std::string url;
  std::string sha256;  // lower case
  std::int64_t sizeBytes = 0;
  std::int64_t minSupportedVersionCode = 0;
  std::optional<std::string> publishedAt;  // as sent; informative only
  std::string fileName;
  std::vector<std::pair<std::string, std::string>> notes;  // language code -> text, in order

  static UpdateRelease fromJson(const fw::Json& object);

  // The notes for `language`, else the English notes, else the first, else empty.
  std::string notesFor(std::string_view language) const;

  friend bool operator==(const UpdateRelease&, const UpdateRelease&) = default;
};

// The tolerant integer of a release field: integers as they are, other numbers
// truncated, decimal texts parsed (0 when they do not parse), anything else 0.
std::int64_t releaseInteger(const fw::Json& value);

}  // namespace app
