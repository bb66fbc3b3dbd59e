#include "data/places/address_params.h"

#include <state/family_arg.h>

#include <cmath>

namespace app {

double roundCoord(double value) {
  // std::round is halves away from zero by definition; the product stays a double.
  return std::round(value * 10000.0) / 10000.0;
}

}  // namespace app

std::size_t std::hash<app::AddressParams>::operator()(const app::AddressParams& params) const noexcept {
  // 0.0 and -0.0 are equal keys, so they must hash alike.
  auto normal = [](double x) { return x == 0 ? 0.0 : x; };
  return fw::hashValues(normal(params.latitude), normal(params.longitude));
}
