#pragma once

#include <glibmm/datetime.h>

#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// The customer's consent to the recording of calls, as the server stores it.
struct ClientCallConsent {
  std::optional<Glib::DateTime> consentedAt;  // UTC
  std::optional<std::string> text;
  std::optional<std::string> lang;

  // Read from the answer's "consent" object when it has one, else from the answer itself;
  // an answer that is no object reads as a consent without any field.
  static ClientCallConsent fromJson(const fw::Json& answer);
};

}  // namespace app
