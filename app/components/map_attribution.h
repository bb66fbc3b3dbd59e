#pragma once

#include <string>

namespace fw {
class ProviderContainer;
}
namespace fw::map {
class MapView;
}

namespace app {

// The credit of the tiles a map shows: "Esri, Maxar, Earthstar Geographics" for the
// satellite imagery, "OpenStreetMap contributors" for the street map, each with the page
// that a tap opens in the desktop's browser (the imagery provider's terms, the street
// map's attribution and licence).
class MapAttribution {
 public:
  static constexpr char kStreetText[] = "OpenStreetMap contributors";
  static constexpr char kSatelliteText[] = "Esri, Maxar, Earthstar Geographics";
  static constexpr char kStreetUrl[] = "https://www.openstreetmap.org/copyright";
  static constexpr char kSatelliteUrl[] = "https://www.esri.com/en-us/legal/terms/full-master-agreement";

  explicit MapAttribution(bool satellite) : satellite_(satellite) {}

  bool satellite() const { return satellite_; }
  std::string text() const { return satellite_ ? kSatelliteText : kStreetText; }
  std::string url() const { return satellite_ ? kSatelliteUrl : kStreetUrl; }

  // Shows this credit in the map's corner box.
  void applyTo(fw::map::MapView& map) const;
  // The same, and a tap on it opens its page through the container's URL opener; a
  // failure to open is logged, never raised into the map's event handling.
  void applyTo(fw::map::MapView& map, fw::ProviderContainer& container) const;

 private:
  bool satellite_;
};

}  // namespace app
