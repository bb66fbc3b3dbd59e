#pragma once

#include <gtkmm/label.h>
#include <state/widget_ref.h>

namespace app {

// The reverse-geocoded address under a position, in white at 70 %, 12 pt, at most two
// lines cut with an ellipsis, 2 below the line above. It watches the address of the
// point rounded with roundCoord, so fixes that round alike share one lookup. While the
// lookup runs, when it fails and when it finds no address, the line is hidden and takes
// no space.
class MapAddressLine : public Gtk::Label {
 public:
  static constexpr const char* kKey = "map-address-line";

  MapAddressLine(fw::ProviderContainer& container, double latitude, double longitude);

 private:
  void build();

  double latitude_;
  double longitude_;
  fw::WidgetRef ref_;
};

}  // namespace app
