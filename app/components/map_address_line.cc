#include "components/map_address_line.h"

#include <state/state.h>

#include "components/fixed_style.h"
#include "data/places/address_params.h"
#include "data/places/place_providers.h"

namespace app {

namespace {
constexpr char kCss[] = "label { color: rgba(255,255,255,0.70); font-size: 12pt; }";
}

MapAddressLine::MapAddressLine(fw::ProviderContainer& container, double latitude, double longitude)
    : latitude_(latitude), longitude_(longitude), ref_(container, [this] { build(); }) {
  set_name(kKey);
  applyFixedStyle(*this, kCss);
  set_xalign(0);
  set_line_wrap(true);
  set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  set_lines(2);
  set_ellipsize(Pango::ELLIPSIZE_END);
  set_margin_top(2);
  // Shown only with an address: show_all() of a parent must not bring back an empty line.
  set_no_show_all(true);
  hide();
  ref_.rebuild();
}

void MapAddressLine::build() {
  const auto address = ref_.watch(addressProvider(AddressParams{roundCoord(latitude_), roundCoord(longitude_)}));
  std::optional<std::string> text;
  if (!address.isLoading() && !address.hasError()) text = address.valueOrNull().value_or(std::nullopt);
  if (!text || text->empty()) {
    hide();
    return;
  }
  set_text(*text);
  show();
}

}  // namespace app
