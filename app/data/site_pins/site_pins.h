#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace fw {
class Ref;
}

namespace app {

// One group of construction sites that share a name.
struct SameNameGroup {
  std::string name;
  std::int64_t count = 0;

  bool operator==(const SameNameGroup&) const = default;
};

// Which sites share a site's name, and the pin that a copy would give them.
struct SameNamePreview {
  std::string name;
  bool tooGeneral = false;  // only an exact true
  std::optional<double> latitude;
  std::optional<double> longitude;
  // Objects with a non-empty text "name" and a "count" above 0 (truncated), in order.
  std::vector<SameNameGroup> groups;

  // An answer that is not an object reads as an empty one.
  static SameNamePreview fromJson(const fw::Json& answer);

  bool operator==(const SameNamePreview&) const = default;
};

// The three online requests of the pin copy and the name lock, through the API client of
// `ref`'s apiProvider, without the offline store. Failures of the HTTP client reach the
// caller unchanged; the site id goes into the path as one encoded segment.

// GET /construction-sites/{id}/same-name.
fw::Task<SameNamePreview> fetchSameName(fw::Ref& ref, std::string siteId, fw::Cancellable cancellable = {});
// POST /construction-sites/{id}/copy-pin with {"names": [...]}: the number of sites
// updated ("updated" when it is a number, truncated; else 0).
fw::Task<std::int64_t> copySitePin(fw::Ref& ref, std::string siteId, std::vector<std::string> names,
                                   fw::Cancellable cancellable = {});
// GET /construction-sites/{id}/edit-lock: true only for an object whose "nameLocked" is
// exactly true.
fw::Task<bool> fetchSiteNameLocked(fw::Ref& ref, std::string siteId, fw::Cancellable cancellable = {});

}  // namespace app
