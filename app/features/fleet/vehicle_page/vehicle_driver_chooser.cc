/*
 * Fills a sheet with the drivers that answer a search and closes it with the id of the one picked.
 * Typing, or a call to search(), changes the entry, whose signal runs fill(); that empties the
 * list and makes the rows anew from drivers_, which itself is not changed. The free functions
 * decide who matches, who is locked and what stands under a name. A click hands the id to the
 * enclosing modal layer as a std::string, the type the waiting caller must ask for.
 */
#include "features/fleet/vehicle_page/vehicle_driver_chooser.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>
#include <text/letter_case.h>
#include <text/trimmed_text.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/release_child.h>

#include <any>

#include "base/i18n/tr.h"
#include "components/avatar_identity.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "data/fleet/truck_label.h"
#include "features/fleet/vehicle_page/vehicle_page_parts.h"

namespace app {

namespace {

constexpr fw::ui::Color kLockAmber = fw::ui::Color::rgb(0xF59E0B);

// Keeps ASCII digits only, so "+213 551" gives "213551". Bytes of multi-byte UTF-8 characters lie
// outside '0' to '9' and are dropped.
std::string digitsOf(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

}  // namespace

// The digits are compared last, to find numbers spaced differently: "0551" is not within "05 51
// 23", but it is within that phone's digits, "055123".
bool driverMatchesSearch(const Driver& driver, std::string_view search) {
  const std::string query = fw::lowerCasedText(fw::trimmedText(std::string(search)));
  if (query.empty()) return true;
  const std::string phone = driver.phone.value_or("");
  if (fw::lowerCasedText(driver.name).find(query) != std::string::npos) return true;
  if (fw::lowerCasedText(phone).find(query) != std::string::npos) return true;
  const std::string digits = digitsOf(query);
  // The test for empty digits is needed because find() of an empty string succeeds at 0, so a
  // search of letters alone would match everyone.
  return !digits.empty() && digitsOf(phone).find(digits) != std::string::npos;
}

// A driver with no vehicles, or with this truck alone, gives false and stays open to choice.
bool drivesAnotherVehicle(const Driver& driver, const std::string& vehicleId) {
  for (const DriverVehicle& vehicle : driver.vehicles)
    if (vehicle.id != vehicleId) return true;
  return false;
}

// A driver with the phone 0551 and two other trucks A and B gets "0551  •  Assigned to: A, B" in
// English. With neither phone nor other trucks the line is empty, and fill() then leaves it out.
std::string driverChoiceSubtitle(const Driver& driver, const std::string& vehicleId, std::string_view language) {
  std::vector<std::string> parts;
  if (driver.phone) parts.push_back(*driver.phone);
  std::string others;
  for (const DriverVehicle& vehicle : driver.vehicles) {
    if (vehicle.id == vehicleId) continue;
    if (!others.empty()) others += ", ";
    others += truckLabel(std::optional<std::string>(vehicle.name), vehicle.plate, vehicle.id);
  }
  if (!others.empty()) parts.push_back(tr("vehOvAssignedTo", language) + ": " + others);
  std::string line;
  for (const std::string& part : parts) {
    // Testing the line rather than the position means that an empty phone in front leaves no
    // separator at the start.
    if (!line.empty()) line += "  \u2022  ";
    line += part;
  }
  return line;
}

VehicleDriverChooser::VehicleDriverChooser(std::vector<Driver> drivers, std::string vehicleId, std::string language,
                                           int height)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10),
      drivers_(std::move(drivers)),
      vehicleId_(std::move(vehicleId)),
      language_(std::move(language)) {
  set_name("vehicle-driver-chooser");
  set_margin_start(16);
  set_margin_end(16);
  set_margin_top(16);
  set_margin_bottom(16);
  // The width is left to the layout. The height is requested as a fixed minimum, so the sheet does
  // not shrink as a search leaves fewer rows.
  set_size_request(-1, height);
  auto* title = Gtk::make_managed<Gtk::Label>(tr("vehOvAssignDriver", language_));
  title->set_xalign(0.0f);
  applyFixedStyle(*title, "* { font-weight: 700; font-size: 15pt; }");
  pack_start(*title, Gtk::PACK_SHRINK);
  search_.set_name("vehicle-driver-search");
  search_.set_placeholder_text(tr("driverLinkSearch", language_));
  search_.set_icon_from_icon_name("system-search-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  search_.signal_changed().connect([this] { fill(); });
  pack_start(search_, Gtk::PACK_SHRINK);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // A box cannot scroll by itself, so GTK puts a viewport around it here.
  scroller_.add(list_);
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // Nothing has been typed yet, so no change signal has come, and the first rows have to be made
  // by hand.
  fill();
}

// The focus is asked for here and not in the constructor, where the entry is not yet inside a
// window that could give it.
void VehicleDriverChooser::on_map() {
  Gtk::Box::on_map();
  search_.grab_focus();
}

void VehicleDriverChooser::search(const std::string& text) { search_.set_text(text); }

// Applies the same filter as fill() to the same text instead of reading the widgets, so locked
// drivers are included.
std::vector<std::string> VehicleDriverChooser::listed() const {
  std::vector<std::string> ids;
  for (const Driver& driver : drivers_)
    if (driverMatchesSearch(driver, search_.get_text().raw())) ids.push_back(driver.id);
  return ids;
}

void VehicleDriverChooser::fill() {
  fw::ui::releaseChildren(list_);
  const std::string query = search_.get_text().raw();
  // Serves twice: it keeps a separator from standing above the first row, so three matches get two
  // separators, and if it is still true after the loop, nobody matched.
  bool first = true;
  for (const Driver& driver : drivers_) {
    if (!driverMatchesSearch(driver, query)) continue;
    if (!first) list_.pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL), Gtk::PACK_SHRINK);
    first = false;
    const bool locked = drivesAnotherVehicle(driver, vehicleId_);
    const std::string name = fw::trimmedText(driver.name);
    auto* row = Gtk::make_managed<Gtk::Button>();
    row->set_name("vehicle-driver-choice-" + driver.id);
    row->set_relief(Gtk::RELIEF_NONE);
    // An insensitive button sends no click, and this is what keeps a locked driver from being
    // chosen; the lock icon only shows it.
    row->set_sensitive(!locked);
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    auto* avatar = Gtk::make_managed<Gtk::Label>(avatarLetter(name));
    avatar->set_size_request(36, 36);
    const fw::ui::Color colour = avatarColorFor(driver.id, name);
    applyFixedStyle(*avatar, "* { color: " + colour.css() + "; background-color: " + colour.withAlpha(22).css() +
                                 "; border-radius: 18px; font-weight: 800; }");
    line->pack_start(*avatar, Gtk::PACK_SHRINK);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto* title = Gtk::make_managed<Gtk::Label>(name);
    title->set_xalign(0.0f);
    applyFixedStyle(*title, "* { font-weight: 700; }");
    texts->pack_start(*title, Gtk::PACK_SHRINK);
    const std::string subtitle = driverChoiceSubtitle(driver, vehicleId_, language_);
    if (!subtitle.empty()) {
      auto& below = vehicleNote("vehicle-driver-choice-" + driver.id + "-subtitle", subtitle);
      below.set_direction(Gtk::TEXT_DIR_LTR);
      texts->pack_start(below, Gtk::PACK_SHRINK);
    }
    line->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
    auto* end = Gtk::make_managed<fw::ui::Icon>(locked ? fw::ui::lucide::lock : fw::ui::lucide::chevronRight);
    if (locked) {
      end->set_name("vehicle-driver-choice-" + driver.id + "-lock");
      applyFixedStyle(*end, "* { color: " + kLockAmber.css() + "; }");
    }
    line->pack_end(*end, Gtk::PACK_SHRINK);
    row->add(*line);
    // The id is copied into the handler, since the loop's driver is only a reference. The modal
    // layer is looked up at the click, because the rows are first made in the constructor, before
    // the chooser is placed in a sheet.
    row->signal_clicked().connect([row, id = driver.id] {
      if (auto* layer = enclosingModal(*row)) layer->close(std::any(id));
    });
    list_.pack_start(*row, Gtk::PACK_SHRINK);
  }
  if (first) {
    auto* none = Gtk::make_managed<Gtk::Label>(tr("driversEmptySearch", language_));
    none->set_name("vehicle-driver-no-match");
    none->set_margin_top(24);
    none->get_style_context()->add_class("dim-label");
    list_.pack_start(*none, Gtk::PACK_SHRINK);
  }
  // New widgets start hidden in GTK 3, so the rows must be shown after each refill.
  list_.show_all();
}

}  // namespace app
