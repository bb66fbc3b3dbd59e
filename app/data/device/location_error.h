#pragma once

#include <stdexcept>
#include <string>

namespace app {

// Why the desktop's position could not be had.
class LocationError : public std::runtime_error {
 public:
  enum class Kind {
    serviceDisabled,   // no geolocation service on this desktop, or it is switched off
    permissionDenied,  // the service refused this application
    timedOut,          // no fix within the time limit
    unavailable,       // any other failure of the service
  };

  LocationError(Kind kind, const std::string& detail);

  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

}  // namespace app
