#include "components/google_maps_uri.h"

#include <http/url_encoding.h>

#include <cmath>
#include <stdexcept>

#include "data/wire/decimal_text.h"

namespace app {

namespace {
constexpr char kSearchAddress[] = "https://www.google.com/maps/search/";
}

std::string googleMapsUri(double latitude, double longitude) {
  if (!std::isfinite(latitude) || !std::isfinite(longitude))
    throw std::invalid_argument("a map link needs finite coordinates");
  const std::string query = wire::fixedDecimals(latitude, 6) + "," + wire::fixedDecimals(longitude, 6);
  std::string uri = kSearchAddress;
  uri += '?';
  uri += fw::encodeQuery({{"api", "1"}, {"query", query}});
  return uri;
}

}  // namespace app
