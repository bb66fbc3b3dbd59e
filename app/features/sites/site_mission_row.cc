/*
 * Draws one mission as a button with two lines, the number with its status above the type with its
 * vehicle. Everything is read from the mission once, in the constructor, so a changed mission
 * needs a new row. The tap action is kept in the row and tested on each click.
 */
#include "features/sites/site_mission_row.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "components/fixed_style.h"
#include "base/i18n/tr.h"
#include "data/missions/mission_lifecycle.h"
#include "data/missions/mission_labels.h"
#include "components/site_sheet_kit.h"

namespace app {

// An empty plate counts as missing: a vehicle with plate "" and name "Mixer 4" shows "Mixer 4".
// The name itself is not checked, so an empty one leaves nothing after the dot.
std::string siteMissionLine(const Mission& mission, const std::string& language) {
  std::string vehicle;
  if (!mission.vehicle)
    vehicle = tr("missionsNoVehicle", language);
  else if (mission.vehicle->plate && !mission.vehicle->plate->empty())
    vehicle = *mission.vehicle->plate;
  else
    vehicle = mission.vehicle->name;
  return missionTypeLabelIn(mission.missionType, language) + " • " + vehicle;
}

SiteMissionRow::SiteMissionRow(const Mission& mission, const std::string& language, std::function<void()> onTap)
    : onTap_(std::move(onTap)) {
  set_name("site-mission-" + mission.id);
  applyFixedStyle(*this,
                  "button { background: rgba(255,255,255,0.04); border: 1px solid rgba(148,163,184,0.25);"
                  " border-radius: 12px; padding: 10px 12px; }");
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto& top = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& number = *Gtk::make_managed<Gtk::Label>(mission.missionNumber.empty() ? tr("sitesDetail", language)
                                                                              : mission.missionNumber);
  number.set_name("site-mission-number");
  number.set_xalign(0);
  applyFixedStyle(number, "label { color: #FFFFFF; font-weight: 800; }");
  const std::uint32_t color = missionStatusColor(mission.status);
  auto& status = *Gtk::make_managed<Gtk::Label>(missionStatusLabelIn(mission.status, language));
  status.set_name("site-mission-status");
  stylePill(status, color);
  // The number takes the spare width, which pushes the status pill to the far end.
  top.pack_start(number, Gtk::PACK_EXPAND_WIDGET);
  top.pack_end(status, Gtk::PACK_SHRINK);
  auto& line = *Gtk::make_managed<Gtk::Label>(siteMissionLine(mission, language));
  line.set_name("site-mission-line");
  line.set_xalign(0);
  // Wrapping lets a long vehicle name run onto another line instead of widening the row.
  line.set_line_wrap(true);
  applyFixedStyle(line, "label { color: #94A3B8; font-size: 13px; }");
  column.pack_start(top, Gtk::PACK_SHRINK);
  column.pack_start(line, Gtk::PACK_SHRINK);
  add(column);
  // The handler is connected even without an action, so the test is needed: calling an empty
  // std::function throws.
  signal_clicked().connect([this] {
    if (onTap_) onTap_();
  });
  show_all_children();
}

}  // namespace app
