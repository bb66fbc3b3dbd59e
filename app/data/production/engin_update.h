#pragma once

#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// The answer to a change of a machine (PATCH "/plant/engins/<id>"): a machine that broke
// down while it carried a load names the trip it leaves behind.
struct EnginUpdate {
  // Present when the answer has an object "activeTrip": the text of its "requestNumber"
  // (a text as it is, another value as its JSON text, "null" when missing).
  std::optional<std::string> loadedOrderNumber;

  // An empty answer (nothing, null or "") is a change without a loaded trip; an object is
  // read as above; anything else did not read and is fw::FormatError.
  static EnginUpdate fromJson(const fw::Json& answer);
  bool operator==(const EnginUpdate&) const = default;
};

}  // namespace app
