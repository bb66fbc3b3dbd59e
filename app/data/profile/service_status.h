#pragma once

#include <json/json.h>

namespace app {

// Whether the signed-in user is in service, and how many notifications the server holds
// for them while they are not.
struct ServiceStatus {
  bool inService = true;
  int waiting = 0;

  // "inService" is true unless it is exactly false; "waiting" is a number made whole
  // (toward zero), 0 when missing or not a number. Anything but an object reads as {}.
  static ServiceStatus fromJson(const fw::Json& body);

  bool operator==(const ServiceStatus&) const = default;
};

}  // namespace app
