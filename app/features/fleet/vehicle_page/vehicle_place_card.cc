/*
 * Shows where a vehicle is placed, lets a member with the right change it, and draws a row with
 * the street address of a position. The place card watches its provider and keeps the last place
 * read in place_; pressing change runs changeFlow, which opens the picker sheet, waits for its
 * choice, sends it and invalidates the provider so that the card reads the result back. The picker
 * returns a PlaceChoice through the modal layer that encloses it. The address row is independent
 * of both and follows the address provider for its rounded point.
 */
#include "features/fleet/vehicle_page/vehicle_place_card.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>
#include <http/http_exception.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <ui/icon.h>
#include <ui/loading_spinner.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/release_child.h>
#include <ui/window_host.h>

#include <any>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/address_retry_row.h"
#include "components/fixed_style.h"
#include "components/gps_place_tag.h"
#include "components/modal_closed.h"
#include "components/show_ops_sheet.h"
#include "data/places/address_params.h"
#include "data/places/place_providers.h"
#include "data/production/plant_data.h"
#include "data/production/production_api.h"
#include "data/vehicle_page/vehicle_place_provider.h"
#include "features/fleet/vehicle_page/vehicle_page_parts.h"

namespace app {

namespace {

constexpr fw::ui::Color kAmber = fw::ui::Color::rgb(0xF59E0B);

// What the machine record is sent for a choice: none clears the place.
std::optional<fw::Json> locationOf(const PlaceChoice& choice) {
  if (!choice.place) return std::nullopt;
  return enginLocation(*choice.place);
}

}  // namespace

// A name wins over everything, even for a place that came from GPS. Without one, a place not from
// GPS is unknown, and one from GPS reads as on the road when there is a fix time and as without
// signal when there is none.
std::string placeLabel(std::string_view language, const std::optional<Glib::DateTime>& fixAt, bool fromGps,
                       const std::optional<std::string>& name) {
  if (name) return *name;
  if (!fromGps) return tr("engWhereUnknown", language);
  return tr(fixAt ? "vehPlaceOnRoad" : "vehPlaceNoSignal", language);
}

VehiclePlaceCard::VehiclePlaceCard(fw::ProviderContainer& container, std::string vehicleId)
    : fw::ui::Card(Gtk::ORIENTATION_HORIZONTAL, 10),
      container_(container),
      vehicleId_(std::move(vehicleId)),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  // Without this a show_all() on the page would bring back a card that build() has hidden.
  set_no_show_all(true);
  ref_.rebuild();
}

void VehiclePlaceCard::build() {
  const std::string language = ref_.watch(localeProvider);
  const auto place = ref_.watch(vehiclePlaceProvider(vehicleId_));
  fw::ui::releaseChildren(*this);
  // Folds "not read yet" and "read, but there is no place" into one empty place_, which change()
  // also tests.
  place_ = place.valueOrNull().value_or(std::nullopt);
  // Until a place was read, and without one, the card takes no room. A reload that fails
  // (the server out of reach) leaves the last place read on the card, without a change
  // that could not be sent.
  if (!place.hasValue() || !place_) {
    hide();
    return;
  }
  // A value is certain at this point, so an error here means that a reload failed and the earlier
  // place is still being shown.
  const bool kept = place.hasError();
  auto* icon = Gtk::make_managed<fw::ui::Icon>(place_->isBase ? fw::ui::lucide::building2 : fw::ui::lucide::mapPin);
  icon->set_valign(Gtk::ALIGN_START);
  pack_start(*icon, Gtk::PACK_SHRINK);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto* title = Gtk::make_managed<Gtk::Label>(tr("vehPlace", language));
  title->set_xalign(0.0f);
  applyFixedStyle(*title, "* { font-weight: 700; }");
  texts->pack_start(*title, Gtk::PACK_SHRINK);
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  line->pack_start(
      vehicleNote("vehicle-place-label", placeLabel(language, place_->fixAt, place_->fromGps, place_->locationName)),
      Gtk::PACK_SHRINK);
  if (place_->fromGps) line->pack_start(*Gtk::make_managed<GpsPlaceTag>("place-gps-tag"), Gtk::PACK_SHRINK);
  texts->pack_start(*line, Gtk::PACK_SHRINK);
  pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  if (place_->canEdit && !kept) {
    auto* button = Gtk::make_managed<fw::ui::ActionButton>(tr("engChange", language), fw::ui::ActionButton::Kind::text);
    button->set_name("vehicle-place-change");
    button->set_valign(Gtk::ALIGN_CENTER);
    button->signal_clicked().connect([this] { change(); });
    pack_end(*button, Gtk::PACK_SHRINK);
  }
  show_all_children();
  show();
}

// The flow gets copies of the place and the vehicle id as they were at the press, because a
// rebuild may replace place_ while the picker is open. The token tells the flow whether the card
// still exists.
void VehiclePlaceCard::change() {
  if (!place_ || !place_->canEdit) return;
  fw::spawn(changeFlow(&container_, this, lifetime_.token(), *place_, vehicleId_), "vehicle place change: ");
}

// Runs across two waits, one for the picker and one for the server. The card may be destroyed
// during either, so it is used after the first only once `alive` has been tested, and not at all
// after the second.
fw::Task<void> VehiclePlaceCard::changeFlow(fw::ProviderContainer* container, VehiclePlaceCard* card,
                                            fw::LifetimeToken alive, VehiclePlace place, std::string vehicleId) {
  const std::string language = container->read(localeProvider);
  // An absent location type compares unequal to the text, so it counts as not being a construction
  // site.
  auto* picker =
      Gtk::make_managed<PlacePickerSheet>(language, place.places, place.locationId, place.locationName,
                                          place.locationType == std::optional<std::string>("construction_site"));
  auto picking = showOpsSheet(*card, *picker);
  const std::any closed = co_await picking;
  // The pointer form of any_cast gives null when the sheet closed without a PlaceChoice, as when
  // it is dismissed. A choice with an empty place is different: it goes on and clears the place.
  const auto* choice = std::any_cast<PlaceChoice>(&closed);
  if (!choice || !alive) co_return;
  // The outcome shows in the window even when the card goes meanwhile.
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*card);
  // The host is found while the card is known to exist, and its own token is taken before the
  // request, since the window may close before the answer comes.
  const fw::LifetimeToken hostAlive = host ? host->lifetimeToken() : fw::LifetimeToken();
  const auto api = container->read(productionApiProvider);
  std::string message = tr("engSaved", language);
  try {
    // The version read with the place goes along with the change. A 409 answer gets its own
    // message; every other failure gets the general one.
    auto updating = api->updateEngin(vehicleId, locationOf(*choice), true, place.version);
    co_await updating;
  } catch (const fw::HttpException& e) {
    fw::logFailure("vehicle place: ", "the change", std::current_exception());
    message = tr(e.statusCode() == 409 ? "hseErrChanged" : "prodActionFailed", language);
  } catch (...) {
    fw::logFailure("vehicle place: ", "the change", std::current_exception());
    message = tr("prodActionFailed", language);
  }
  // Done after a failure too: following a 409 the card must read the current place and version, or
  // the next try would send the old version again.
  container->invalidate(vehiclePlaceProvider(vehicleId));
  if (host && hostAlive) host->snackBars().showMessage(message);
}

// current_ stays at the place the sheet opened with and chosen_ follows the radio buttons; Save
// depends on the two being different.
PlacePickerSheet::PlacePickerSheet(const std::string& language, std::vector<EnginPlace> places,
                                   std::optional<std::string> currentId, std::optional<std::string> currentName,
                                   bool currentIsConstructionSite)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4),
      places_(std::move(places)),
      current_(std::move(currentId)),
      chosen_(current_),
      save_(tr("prodSave", language), fw::ui::ActionButton::Kind::filled) {
  set_name("place-picker");
  set_margin_start(16);
  set_margin_end(16);
  set_margin_top(16);
  set_margin_bottom(16);
  if (current_) {
    bool listed = false;
    for (const EnginPlace& p : places_) listed = listed || p.id == *current_;
    // A current place that is not in the list is added, so that it has a radio button to mark.
    // With places A and B and current C, the sheet offers A, B and C.
    if (!listed) places_.push_back(EnginPlace{*current_, currentName.value_or(""), currentIsConstructionSite, {}});
  }
  auto* title = Gtk::make_managed<Gtk::Label>(tr("engWhere", language));
  title->set_xalign(0.0f);
  applyFixedStyle(*title, "* { font-weight: 700; font-size: 15pt; }");
  pack_start(*title, Gtk::PACK_SHRINK);
  addEntry(std::nullopt, tr("engWhereUnknown", language), std::nullopt);
  bool anyConstruction = false;
  // Construction sites are only noted in this pass and added in a second one, so that they all
  // stand under the customers' heading, which appears only when there is one.
  for (const EnginPlace& p : places_) {
    if (p.constructionSite)
      anyConstruction = true;
    else
      addEntry(p.id, p.name, std::nullopt);
  }
  if (anyConstruction) {
    pack_start(*Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL), Gtk::PACK_SHRINK);
    auto* customers = Gtk::make_managed<Gtk::Label>(tr("engCustomerSites", language));
    customers->set_name("place-customers");
    customers->set_xalign(0.0f);
    applyFixedStyle(*customers, "* { color: " + kVehiclePageGrey.css() + "; font-weight: 700; }");
    pack_start(*customers, Gtk::PACK_SHRINK);
    for (const EnginPlace& p : places_)
      if (p.constructionSite) addEntry(p.id, p.name, p.customer);
  }
  save_.set_name("place-save");
  save_.set_margin_top(12);
  save_.signal_clicked().connect([this] { save(); });
  pack_start(save_, Gtk::PACK_SHRINK);
  // Must come after the entries are added: it marks the button of the current place, and it turns
  // Save off, as nothing differs yet.
  choose(chosen_);
  show_all_children();
}

// Adds one radio button to the shared group; an empty id stands for "no place". `below` is an
// optional second line, used for the customer of a construction site.
void PlacePickerSheet::addEntry(const std::optional<std::string>& id, const std::string& text,
                                const std::optional<std::string>& below) {
  auto* entry = Gtk::make_managed<Gtk::RadioButton>(group_);
  entry->set_name(id ? "place-choice-" + *id : std::string("place-choice-none"));
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto* name = Gtk::make_managed<Gtk::Label>(text);
  name->set_xalign(0.0f);
  texts->pack_start(*name, Gtk::PACK_SHRINK);
  if (below) texts->pack_start(vehicleNote("place-choice-customer", *below), Gtk::PACK_SHRINK);
  entry->add(*texts);
  applyFixedStyle(*entry, "radio:checked { color: " + kAmber.css() + "; }");
  // The signal fires both for the button that loses the mark and for the one that gains it;
  // get_active() lets only the latter through. choosing_ ignores the signals that choose() causes
  // itself.
  entry->signal_toggled().connect([this, entry, id] {
    if (!choosing_ && entry->get_active()) choose(id);
  });
  // "No place" is filed under the empty text, so the id of a real place must not be empty.
  entries_[id.value_or("")] = entry;
  pack_start(*entry, Gtk::PACK_SHRINK);
}

// Reached from a press and from the constructor. An id without an entry leaves the buttons as they
// are but is still stored in chosen_.
void PlacePickerSheet::choose(const std::optional<std::string>& id) {
  chosen_ = id;
  if (auto found = entries_.find(id.value_or("")); found != entries_.end()) {
    choosing_ = true;
    found->second->set_active(true);
    choosing_ = false;
  }
  // Going back to the first place turns Save off again: from A to B it is on, and back at A it is
  // off.
  save_.set_sensitive(chosen_ != current_);
}

void PlacePickerSheet::save() {
  if (chosen_ == current_) return;
  PlaceChoice choice;
  // Looks up the whole place for the chosen id, including one the constructor added. For "no
  // place" the loop is skipped and choice.place stays empty.
  if (chosen_)
    for (const EnginPlace& p : places_)
      if (p.id == *chosen_) choice.place = p;
  // The any must hold exactly a PlaceChoice, the type that changeFlow casts to; another type would
  // be taken there for a dismissal.
  if (auto* layer = enclosingModal(*this)) layer->close(std::any(choice));
}

DetailAddressRow::DetailAddressRow(fw::ProviderContainer& container, double latitude, double longitude)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12),
      container_(container),
      latitude_(latitude),
      longitude_(longitude),
      ref_(container, [this] { build(); }) {
  set_name("vehicle-address");
  ref_.rebuild();
}

void DetailAddressRow::build() {
  const std::string language = ref_.watch(localeProvider);
  // The rounded point is the key of the address provider, so positions that round to the same
  // point share one lookup. The retry has to invalidate this same key.
  const AddressParams point{roundCoord(latitude_), roundCoord(longitude_)};
  const auto address = ref_.watch(addressProvider(point));
  fw::ui::releaseChildren(*this);
  // Loading is tested first, so the spinner also replaces an earlier address or the retry row
  // while a new lookup runs.
  if (address.isLoading()) {
    auto* spinner = Gtk::make_managed<fw::ui::LoadingSpinner>(16);
    pack_start(*spinner, Gtk::PACK_SHRINK);
    pack_start(vehicleNote("vehicle-address-loading", tr("addrLoading", language)), Gtk::PACK_EXPAND_WIDGET);
    show_all_children();
    return;
  }
  // An error counts as no address even if an older one is held, unlike the place card, which keeps
  // its last value.
  const std::optional<std::string> text =
      address.hasError() ? std::nullopt : address.valueOrNull().value_or(std::nullopt);
  // An empty address is treated like a missing one and offers the retry.
  if (!text || text->empty()) {
    auto* retry = Gtk::make_managed<AddressRetryRow>(container_,
                                                     [this, point] { container_.invalidate(addressProvider(point)); });
    pack_start(*retry, Gtk::PACK_EXPAND_WIDGET);
    show_all_children();
    return;
  }
  auto* label = Gtk::make_managed<Gtk::Label>(tr("addrLabel", language));
  label->set_xalign(0.0f);
  label->set_valign(Gtk::ALIGN_START);
  applyFixedStyle(*label, "* { color: " + kVehiclePageGrey.css() + "; }");
  pack_start(*label, Gtk::PACK_SHRINK);
  auto* value = Gtk::make_managed<Gtk::Label>(*text);
  value->set_name("vehicle-address-value");
  value->set_xalign(1.0f);
  value->set_line_wrap(true);
  applyFixedStyle(*value, "* { font-weight: 600; }");
  // The value takes the width that the label leaves, which gives a long address room before it
  // wraps.
  pack_end(*value, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
}

}  // namespace app
