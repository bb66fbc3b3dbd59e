#include "data/device/user_location_status.h"

namespace app {

std::string toString(UserLocationStatus status) {
  switch (status) {
    case UserLocationStatus::granted:
      return "UserLocationStatus.granted";
    case UserLocationStatus::denied:
      return "UserLocationStatus.denied";
    case UserLocationStatus::permanentlyDenied:
      return "UserLocationStatus.permanentlyDenied";
    case UserLocationStatus::serviceDisabled:
      return "UserLocationStatus.serviceDisabled";
  }
  return "UserLocationStatus.denied";
}

}  // namespace app
