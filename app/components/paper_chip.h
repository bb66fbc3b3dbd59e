#pragma once

#include <string>

#include <ui/color.h>

#include "data/fleet/paper_days.h"
#include "data/fleet/vehicle_papers.h"

namespace app {

// The status tones of the paper chips.
inline constexpr fw::ui::Color kStatusGreen = fw::ui::Color::rgb(0x16A34A);
inline constexpr fw::ui::Color kStatusAmber = fw::ui::Color::rgb(0xB45309);
inline constexpr fw::ui::Color kStatusRed = fw::ui::Color::rgb(0xDC3545);
inline constexpr fw::ui::Color kStatusGrey = fw::ui::Color::rgb(0x6B7280);

struct PaperChip {
  std::string label;
  fw::ui::Color colour;

  bool operator==(const PaperChip&) const = default;
};

// The label and colour of a paper's due state; an expiring paper counts its days left
// from `today` ("Expires in 1 days": no plural form).
PaperChip paperChip(const VehiclePaper& paper, const std::string& language, CalendarDay today);

// The number and the expiry of a paper, each when known, joined with " · ".
std::string paperDetailLine(const VehiclePaper& paper, const std::string& language);

}  // namespace app
