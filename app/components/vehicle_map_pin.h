#pragma once

#include <cairomm/context.h>
#include <map/map_marker.h>
#include <pangomm/layout.h>

#include <functional>
#include <memory>
#include <string>

#include "components/pulse_phase.h"
#include "data/fleet/vehicle_type.h"

namespace app {

class VehicleMapPinImages;

// The marker of one vehicle on the full maps: a round badge with the vehicle type's icon,
// the label chip under it, in the selected, live or stale look, with a pulsing dot on the
// badge's top-right corner while the vehicle is live and pulse is asked for.
//
// The pin stands in a marker box of 140 by 104 centred on the vehicle's position. Its
// circle's centre lies 52 below the box's top whatever the selection (the band above a
// smaller circle grows), so the centre is on the position and the label hangs below.
class VehicleMapPin {
 public:
  static constexpr fw::map::PixelSize kBoxSize{140, 104};
  static constexpr double kCircleCentreY = 52;
  static constexpr double kSelectedDiameter = 52;
  static constexpr double kDiameter = 42;
  static constexpr double kLabelMaxWidth = 132;
  static constexpr double kLabelGap = 2;
  static constexpr double kPulseSize = 12;

  VehicleMapPin(VehicleType type, std::string label, bool stale, bool selected, bool pulse,
                std::function<void()> onTap = {});

  VehicleType type() const { return type_; }
  const std::string& label() const { return label_; }
  bool stale() const { return stale_; }
  bool selected() const { return selected_; }
  bool showsPulse() const { return pulse_ && !stale_; }

  double circleDiameter() const { return selected_ ? kSelectedDiameter : kDiameter; }
  // In the box's coordinates.
  fw::map::PixelPoint circleCentre() const { return {kBoxSize.width / 2, kCircleCentreY}; }
  fw::map::PixelPoint pulseCentre() const;
  // Where the label chip begins, its outline included. The circle and its icon lie wholly
  // above; below lie the chip and the foot of the circle's shadow, which changes with the
  // selection alone.
  double chipTop() const;

  // Draws the pin without its pulsing dot in the box's coordinates.
  void paint(const Cairo::RefPtr<Cairo::Context>& cr) const;
  void paintPulse(const Cairo::RefPtr<Cairo::Context>& cr, PulsePhase phase) const;
  // The chip's text as it is laid out: one line, cut with an ellipsis at the chip's width.
  Glib::RefPtr<Pango::Layout> labelLayout(const Cairo::RefPtr<Cairo::Context>& cr) const;
  // The text the chip shows: the label, or for one too long its start cut with an
  // ellipsis, the plate of a "name · plate" label kept whole.
  std::string fittedLabel(Pango::Layout& layout) const;

  // The pin as a marker at `position`; `images` keeps the drawn pins of a map between
  // frames and clocks their pulse.
  fw::map::MapMarker marker(std::string id, fw::map::LatLng position,
                            const std::shared_ptr<VehicleMapPinImages>& images) const;

 private:
  void paintShadow(const Cairo::RefPtr<Cairo::Context>& cr) const;
  void paintCircle(const Cairo::RefPtr<Cairo::Context>& cr) const;
  void paintIcon(const Cairo::RefPtr<Cairo::Context>& cr) const;
  void paintChip(const Cairo::RefPtr<Cairo::Context>& cr) const;

  VehicleType type_;
  std::string label_;
  bool stale_;
  bool selected_;
  bool pulse_;
  std::function<void()> onTap_;
};

}  // namespace app
