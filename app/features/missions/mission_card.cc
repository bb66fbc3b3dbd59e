/*
 * Fills one mission's card from the copy of the mission it holds. The constructor hands the key,
 * the press callback and the frame to TappableCard, and fill() then adds a head row and three text
 * lines to the column it is given. Missing data is replaced by translated words, so each line has
 * text even for a mission without a number, vehicle or driver.
 */
#include "features/missions/mission_card.h"

#include <gtkmm/label.h>

#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/card_line.h"
#include "components/ops_chip.h"
#include "components/pending_badge.h"
#include "data/missions/mission_labels.h"
#include "data/missions/mission_lifecycle.h"

namespace app {

// The base is built before mission_, so mission.id is read while the parameter is still whole;
// only then is it moved.
MissionCard::MissionCard(fw::ProviderContainer& container, Mission mission, std::function<void()> onOpen)
    : TappableCard(container, "mission-card-" + mission.id, std::move(onOpen),
                   {.spacing = 4, .radius = 20, .padding = 14}),
      mission_(std::move(mission)) {
  // Called here and not from the base constructor, where mission_ does not exist yet and a virtual
  // call would not reach this class's fill().
  start();
}

void MissionCard::fill(Gtk::Box& column, const std::string& language) {
  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  const std::string number = mission_.missionNumber.empty() ? tr("missionsDetail", language) : mission_.missionNumber;
  head.pack_start(cardLine("mission-card-title", number, "* { color: #FFFFFF; font-size: 15px; font-weight: 800; }"),
                  Gtk::PACK_EXPAND_WIDGET);
  head.pack_start(*Gtk::make_managed<PendingBadge>(container_, "missions", mission_.id), Gtk::PACK_SHRINK);
  // The mask keeps the low 24 bits, the red, green and blue: 0xFF102030 becomes 0x102030.
  head.pack_start(*Gtk::make_managed<OpsChip>(missionStatusLabelIn(mission_.status, language),
                                              fw::ui::Color::rgb(missionStatusColor(mission_.status) & 0xFFFFFF)),
                  Gtk::PACK_SHRINK);
  column.pack_start(head, Gtk::PACK_SHRINK);
  std::string vehicle = tr("missionsNoVehicle", language);
  // A plate keeps its own order inside Arabic.
  if (mission_.vehicle) vehicle = isolateLeftToRight(mission_.vehicle->plate.value_or(mission_.vehicle->name));
  column.pack_start(cardLine("mission-card-line-1", missionTypeLabel(ref_, mission_.missionType) + " • " + vehicle,
                             "* { color: #FFFFFF; font-size: 14px; }"),
                    Gtk::PACK_SHRINK);
  const std::string driver = mission_.driver ? mission_.driver->name : tr("missionsUnassigned", language);
  column.pack_start(cardLine("mission-card-line-2", driver + "  •  " + formatMissionWindow(ref_, mission_),
                             "* { color: #94A3B8; font-size: 13px; }"),
                    Gtk::PACK_SHRINK);
  column.pack_start(
      cardLine("mission-card-line-3", missionRouteLabel(ref_, mission_), "* { color: #94A3B8; font-size: 13px; }"),
      Gtk::PACK_SHRINK);
}

}  // namespace app
