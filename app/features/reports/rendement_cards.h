#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <ui/color.h>

#include <functional>
#include <optional>
#include <string>

#include "data/reports/rendement_models.h"

// The pieces of the productivity report's list: the tinted notes, the KPI tiles, the
// pills, and the driver and mixer cards, with the texts they write.
namespace app::rendement {

struct Tone {
  using Color = fw::ui::Color;
  static constexpr Color red = Color::rgb(0xEF4444);
  static constexpr Color amber = Color::rgb(0xF59E0B);
  static constexpr Color blue = Color::rgb(0x3B82F6);
  static constexpr Color green = Color::rgb(0x22C55E);
  static constexpr Color grey = Color::rgb(0x94A3B8);
  static constexpr Color orange = Color::rgb(0xF79527);
};

// value × 100 rounded, ties away from zero, and " %".
std::string percent(double ratio);

// The texts of the cards, in `language`.
std::string driverFiguresLine(const DriverRendement& driver, const std::string& language);
std::string driverDaysLine(const DriverRendement& driver, const std::string& language);
std::string mixerLine(const MixerRendement& truck, const std::string& language);
// The colour of a driver's and a truck's performance.
fw::ui::Color driverIndexTone(double workIndex);
fw::ui::Color mixerIndexTone(double workIndex);
// The bar's fill of a driver's performance: full at 150 %.
double driverBarFill(double workIndex);

// A box tinted with `tone`, its text in that colour. Names: <name>, <name>-text.
Gtk::Widget& note(const std::string& name, const std::string& text, fw::ui::Color tone);
// A rounded label tinted with `tone`, bold.
Gtk::Widget& pill(const std::string& name, const std::string& text, fw::ui::Color tone);
// A tile: the label small and grey, the value large and bold in `tone`, an optional line
// cut with an ellipsis. Names: <name>, <name>-label, <name>-value, <name>-line.
Gtk::Widget& kpi(const std::string& name, const std::string& label, const std::string& value,
                 const std::optional<std::string>& line, fw::ui::Color tone = Tone::orange);

// "rdm-driver-" + id, pressed as a whole. Names inside: <key>-name, -index, -bar, -figures,
// -days, -pills, and each pill <key>-pill-speed, -driving, -ontime, -harsh, -nogps.
Gtk::Button& driverCard(const DriverRendement& driver, const std::string& language, std::function<void()> onTap);
// "rdm-mixer-" + id. Names inside: <key>-name, -gps, -index, -line, -notcounted.
Gtk::Widget& mixerCard(const MixerRendement& truck, const std::string& language);

}  // namespace app::rendement
