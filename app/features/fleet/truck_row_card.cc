/*
 * Builds one vehicle's card in a single pass from a row, the held keys and a given time, and turns
 * clicks on it into navigation. The wording and tone of the tracker, papers and driver chips are
 * decided by the chip look functions; here they are only wrapped in widgets and named by the
 * vehicle's id. An id that is to become a path segment goes through segmentOrEmpty first, and an
 * empty answer drops the button or the navigation that needed it. The chips are not refreshed in
 * place, so a changed row needs a new card.
 */
#include "features/fleet/truck_row_card.h"

#include <gtkmm/button.h>
#include <http/url_encoding.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>

#include <stdexcept>

#include "base/api/record_route.h"
#include "base/i18n/tr.h"
#include "components/pending_badge.h"
#include "data/fleet/truck_label.h"
#include "features/fleet/status_chip.h"
#include "features/fleet/truck_card_texts.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

namespace icons = fw::ui::lucide;

// The chip is a managed widget, so the box or button it is put into owns it; a caller has to pack
// what it gets.
FleetStatusChip* chipOf(const ChipLook& look, const std::string& key) {
  auto* chip = Gtk::make_managed<FleetStatusChip>(look.glyph, look.text, look.tone);
  chip->set_name(key);
  chip->show();
  return chip;
}

// The id as one path segment, or empty when it cannot be one.
std::string segmentOrEmpty(const std::string& id) {
  // The empty prefix leaves the bare segment, to which the callers add "/vehicles/" or
  // "/more/drivers/" themselves.
  std::string segment = recordRoute("", id);
  if (segment.empty()) fw::debugLog("fleet", "an id that cannot be opened");
  return segment;
}

}  // namespace

TruckRowCard::TruckRowCard(fw::ProviderContainer& container, const std::vector<std::string>& heldKeys,
                           fw::Router& router, const FleetRow& row, bool papersKnown, const std::string& language,
                           const Glib::DateTime& now)
    : router_(router), vehicleId_(row.vehicle.id), card_(Gtk::ORIENTATION_VERTICAL, 8) {
  // This refers to the card's own copy, not to the row, which need not outlive the constructor.
  const std::string& id = vehicleId_;
  set_name("fleet-truck-" + id);
  // Without a visible window the event box only catches events, and card_ does the drawing.
  set_visible_window(false);
  add(card_);

  // The title line.
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  const auto& v = row.vehicle;
  // A vehicle without a name gets its title from truckLabel, and the plate line below is then
  // skipped: an empty name with plate "123" gives one line, not two.
  auto* title = Gtk::make_managed<Gtk::Label>(v.name.empty() ? truckLabel(v.name, v.plate, v.id) : v.name);
  title->set_name("fleet-truck-title-" + id);
  title->set_xalign(0.0f);
  title->set_ellipsize(Pango::ELLIPSIZE_END);
  title->set_single_line_mode(true);
  title->get_style_context()->add_class("title-small");
  titles->pack_start(*title, Gtk::PACK_SHRINK);
  if (!v.name.empty() && !v.plate.empty()) {
    auto* plate = Gtk::make_managed<Gtk::Label>(v.plate);
    plate->set_name("fleet-truck-plate-" + id);
    // A plate keeps its left-to-right order even when the interface runs right to left.
    plate->set_direction(Gtk::TEXT_DIR_LTR);
    plate->set_halign(Gtk::ALIGN_START);
    plate->get_style_context()->add_class("dim-label");
    titles->pack_start(*plate, Gtk::PACK_SHRINK);
  }
  head->pack_start(*titles, Gtk::PACK_SHRINK);
  auto* kind =
      Gtk::make_managed<FleetStatusChip>(std::nullopt, tr(fleetKindLabelKey(row.kind), language), FleetTone::blue);
  kind->set_name("fleet-kind-" + id);
  head->pack_start(*kind, Gtk::PACK_SHRINK);
  head->pack_start(*Gtk::make_managed<PendingBadge>(container, "vehicles", id), Gtk::PACK_SHRINK);
  // The empty box takes the spare width and so pushes the buttons to the end of the line.
  auto* spacer = Gtk::make_managed<Gtk::Box>();
  head->pack_start(*spacer, Gtk::PACK_EXPAND_WIDGET);
  const std::string segment = segmentOrEmpty(id);
  // Both buttons need an id that can be a path segment, although neither puts it in the path: the
  // map takes it as an escaped query value, playback as the second argument of push.
  if (row.gps != FleetGps::none && !segment.empty()) {
    if (canOpenRoute(heldKeys, "/map")) {
      auto* map = Gtk::make_managed<fw::ui::IconButton>(icons::map, tr("vehOvSeeOnMap", language));
      map->set_name("fleet-map-" + id);
      map->signal_clicked().connect([this, id] { router_.go("/map?vehicle=" + fw::encodeQueryComponent(id)); });
      head->pack_start(*map, Gtk::PACK_SHRINK);
    }
    if (canOpenRoute(heldKeys, "/trips/playback")) {
      auto* play = Gtk::make_managed<fw::ui::IconButton>(icons::history, tr("pbTitle", language));
      play->set_name("fleet-play-" + id);
      play->signal_clicked().connect([this, id] { router_.push("/trips/playback", std::string(id)); });
      head->pack_start(*play, Gtk::PACK_SHRINK);
    }
  }
  card_.pack_start(*head, Gtk::PACK_SHRINK);

  // The chip line.
  auto* chips = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  chips->pack_start(*chipOf(gpsChipLook(row, language, now), "fleet-gps-" + id), Gtk::PACK_SHRINK);
  if (const auto papers = papersChipLook(row, papersKnown, language))
    chips->pack_start(*chipOf(*papers, "fleet-papers-" + id), Gtk::PACK_SHRINK);
  FleetStatusChip* driver = chipOf(driverChipLook(row, language), "fleet-driver-" + id);
  // This stays empty without a linked driver or when the driver's id cannot be a segment; the test
  // below also covers an empty answer from routeTap. An empty one leaves a plain chip.
  std::function<void()> openDriver;
  if (v.driver) {
    const std::string driverSegment = segmentOrEmpty(v.driver->id);
    if (!driverSegment.empty()) openDriver = routeTap(container, router_, heldKeys, "/more/drivers/" + driverSegment);
  }
  if (openDriver) {
    // The button handles its own click, so a tap on the driver does not also open the vehicle
    // through the card's release handler.
    auto* frame = Gtk::make_managed<Gtk::Button>();
    frame->set_name("fleet-driver-open-" + id);
    frame->set_relief(Gtk::RELIEF_NONE);
    frame->add(*driver);
    frame->signal_clicked().connect(openDriver);
    chips->pack_start(*frame, Gtk::PACK_SHRINK);
  } else {
    chips->pack_start(*driver, Gtk::PACK_SHRINK);
  }
  card_.pack_start(*chips, Gtk::PACK_SHRINK);

  // The base line.
  if (row.base)
    card_.pack_start(*chipOf({icons::house, tr("baseAtBase", language) + " · " + row.base->name, FleetTone::green},
                             "fleet-base-" + id),
                     Gtk::PACK_SHRINK);
  // The boxes, labels and buttons above were not shown one by one, so this comes after the last of
  // them is packed.
  card_.show_all();
}

void TruckRowCard::open() {
  const std::string segment = segmentOrEmpty(vehicleId_);
  // With an unusable id a tap does nothing beyond the log line.
  if (!segment.empty()) router_.push("/vehicles/" + segment);
}

bool TruckRowCard::on_button_release_event(GdkEventButton* event) {
  // Only the primary button opens the vehicle; false lets other buttons' events travel on to the
  // parent, true ends the event here.
  if (event->button != 1) return false;
  open();
  return true;
}

}  // namespace app
