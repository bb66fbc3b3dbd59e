/*
 * Shows the machines grouped by kind and lets a user with the permission change a machine's status
 * and place. EnginsTab::build() watches the machines and redraws slot_; each card's button copies
 * its machine and the places into a spawned change(). That coroutine opens an EnginSheet, waits
 * for its EnginChange, sends it with the machine's version and then invalidates the machines,
 * whether or not the request succeeded. The sheet sends nothing itself: status_ and placeId_ hold
 * the choices, its build() marks them and result() turns them into the answer.
 */
#include "features/production/engins_tab.h"

#include <async/spawn.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <gtkmm/radiobutton.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>
#include <http/http_exception.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <ui/alert_dialog.h>
#include <ui/chip.h>
#include <ui/color.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/release_child.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include <any>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/gps_place_tag.h"
#include "components/modal_closed.h"
#include "components/pull_list.h"
#include "components/show_ops_sheet.h"
#include "data/orgs/org_providers.h"
#include "data/production/production_api.h"
#include "data/production/production_format.h"
#include "features/production/load_failed.h"

namespace app {

namespace {

constexpr char kLogPrefix[] = "plant machines: ";
constexpr fw::ui::Color kTeal = fw::ui::Color::rgb(0x0D9488);
constexpr fw::ui::Color kOrange = fw::ui::Color::rgb(0xF97316);
constexpr fw::ui::Color kAmber = fw::ui::Color::rgb(0xF59E0B);

// A status not listed here gets the same grey as a missing one, so an unfamiliar value still
// draws.
fw::ui::Color enginColor(const std::optional<std::string>& status) {
  if (!status) return fw::ui::Color::rgb(0x9CA3AF);
  if (*status == "available") return fw::ui::Color::rgb(0x16A34A);
  if (*status == "operating" || *status == "assigned") return kTeal;
  if (*status == "maintenance") return kOrange;
  if (*status == "breakdown" || *status == "out_of_service") return fw::ui::Color::rgb(0xDC2626);
  return fw::ui::Color::rgb(0x9CA3AF);
}

std::string statusLabel(const std::optional<std::string>& status, const std::string& language) {
  // The key is made from the raw status, so a new status also needs its own "engStatus_" text.
  return tr(status ? "engStatus_" + *status : std::string("engStatus_unknown"), language);
}

char32_t kindGlyph(const std::string& kind) {
  if (kind == "pump") return fw::ui::lucide::fuel;
  if (kind == "dump_truck") return fw::ui::lucide::package;
  return fw::ui::lucide::truck;
}

std::string titleOf(const Engin& engin) { return engin.plate ? engin.name + " · " + *engin.plate : engin.name; }

// The label is managed: the container it is packed into takes over its lifetime, so the caller
// must pack it.
Gtk::Label& label(const std::string& text, const std::string& css = {}) {
  auto* shown = Gtk::make_managed<Gtk::Label>(text);
  shown->set_xalign(0);
  shown->set_line_wrap(true);
  if (!css.empty()) applyFixedStyle(*shown, "label { " + css + " }");
  return *shown;
}

void tell(Gtk::Widget& context, const std::string& text) {
  if (auto* host = fw::ui::WindowHost::of(context)) host->snackBars().showMessage(text);
}

}  // namespace

// The choices start as the machine's own status and place, so the sheet opens with nothing changed
// and the save button disabled. The later members read engin_ and places_ because the parameters
// have been moved from.
EnginSheet::EnginSheet(Engin engin, std::vector<EnginPlace> places, const std::string& language)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      engin_(std::move(engin)),
      places_(std::move(places)),
      current_(missingCurrentPlace(engin_, places_)),
      language_(language),
      status_(engin_.status),
      placeId_(engin_.locationId),
      note_("engin-note", tr("prodNote", language)),
      save_(tr("prodSave", language)) {
  set_name("engin-sheet");
  set_border_width(16);
  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  head.pack_start(*Gtk::make_managed<fw::ui::Icon>(kindGlyph(engin_.kind)), Gtk::PACK_SHRINK);
  head.pack_start(label(titleOf(engin_), "font-weight: bold;"), Gtk::PACK_EXPAND_WIDGET);
  pack_start(head, Gtk::PACK_SHRINK);
  pack_start(label(tr("engStatus", language), "font-weight: bold;"), Gtk::PACK_SHRINK);
  auto& chips = *Gtk::make_managed<Gtk::FlowBox>();
  chips.set_selection_mode(Gtk::SELECTION_NONE);
  for (const std::string& status : kEnginStatuses) {
    auto& chip = *Gtk::make_managed<fw::ui::Chip>(statusLabel(status, language), fw::ui::lucide::circle);
    chip.set_name("engin-status-" + status);
    applyFixedStyle(chip, ".icon { color: " + enginColor(status).css() + "; }");
    // syncing_ is true while build() sets the selection, so a click signal raised by that would
    // not count as a choice.
    chip.signal_clicked().connect([this, status] {
      if (!syncing_) choose(status);
    });
    chips.add(chip);
    // The chips are stored in the order of kEnginStatuses, because build() pairs the two by index.
    chips_.push_back(&chip);
  }
  pack_start(chips, Gtk::PACK_SHRINK);
  pack_start(label(tr("engWhere", language), "font-weight: bold;"), Gtk::PACK_SHRINK);
  pack_start(options_, Gtk::PACK_SHRINK);
  pack_start(note_, Gtk::PACK_SHRINK);
  save_.set_name("engin-save");
  save_.signal_clicked().connect([this] {
    if (auto* layer = enclosingModal(*this)) layer->close(std::any(result()));
  });
  pack_start(save_, Gtk::PACK_SHRINK);
  // This fills marks_, which build() goes through, so it has to run first.
  buildPlaces();
  show_all_children();
  build();
}

void EnginSheet::choose(const std::optional<std::string>& status) {
  status_ = status;
  build();
}

void EnginSheet::place(const std::optional<std::string>& placeId) {
  placeId_ = placeId;
  build();
}

// A missing place has two meanings that only placeChanged tells apart. Going from place A to
// "unknown" gives no place with placeChanged true; a machine that had no place and keeps none
// gives no place with placeChanged false. Changing just the status of a machine at A still carries
// A as the place, with placeChanged false.
EnginChange EnginSheet::result() const {
  EnginChange change;
  if (placeId_) {
    for (const EnginPlace& place : places_)
      if (place.id == *placeId_) change.place = place;
    // The machine's current place may be absent from places_; it is then held in current_ and
    // offered as an extra line, so it is looked up here as well.
    if (!change.place && current_ && current_->id == *placeId_) change.place = current_;
  }
  // A machine located by GPS does not report a changed place, in line with buildPlaces(), which
  // gives it no options.
  change.placeChanged = !engin_.gpsLocated && placeId_ != engin_.locationId;
  change.reason = note_.text().raw();
  change.status = status_;
  return change;
}

void EnginSheet::build() {
  // Only the marks change: the pressed line stays alive through its own handler.
  syncing_ = true;
  for (std::size_t i = 0; i < chips_.size(); ++i) chips_[i]->setSelected(status_ == kEnginStatuses[i]);
  syncing_ = false;
  for (const auto& [id, mark] : marks_) {
    // Both sides are optional, so the "unknown" line, which has no id, is the chosen one while no
    // place is set.
    const bool chosen = id == placeId_;
    mark->setGlyph(chosen ? fw::ui::lucide::circleCheck : fw::ui::lucide::circle);
    mark->set_name(chosen ? "engin-place-chosen" : "engin-place-mark");
    if (chosen)
      mark->get_style_context()->add_class("engin-chosen");
    else
      mark->get_style_context()->remove_class("engin-chosen");
  }
  // A note alone does not enable saving, and going back to the original status and place disables
  // it again.
  save_.set_sensitive(status_ != engin_.status || placeId_ != engin_.locationId);
}

// Called once, from the constructor: it appends to options_ and marks_ without clearing them, so a
// second call would double the lines.
void EnginSheet::buildPlaces() {
  // With a GPS position there is one fixed line and no buttons; marks_ stays empty and placeId_
  // keeps its first value.
  if (engin_.gpsLocated) {
    auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    line.set_name("engin-place-gps");
    auto& top = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::locateFixed);
    applyFixedStyle(icon, "* { color: " + kTeal.css() + "; }");
    top.pack_start(icon, Gtk::PACK_SHRINK);
    top.pack_start(label(engin_.locationName.value_or(tr("vehPlaceOnRoad", language_))), Gtk::PACK_SHRINK);
    top.pack_start(*Gtk::make_managed<GpsPlaceTag>("engin-place-gps-tag"), Gtk::PACK_SHRINK);
    line.pack_start(top, Gtk::PACK_SHRINK);
    line.pack_start(label(tr("vehPlaceGpsHint", language_), "font-size: 9pt;"), Gtk::PACK_SHRINK);
    options_.pack_start(line, Gtk::PACK_SHRINK);
    return;
  }
  auto option = [this](const std::optional<std::string>& id, const std::string& name,
                       const std::optional<std::string>& customer) {
    auto& line = *Gtk::make_managed<Gtk::Button>();
    line.set_name(id ? "engin-place-" + *id : std::string("engin-place-none"));
    line.set_relief(Gtk::RELIEF_NONE);
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto& mark = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::circle);
    applyFixedStyle(mark, ".engin-chosen { color: " + kAmber.css() + "; }");
    marks_.emplace_back(id, &mark);
    row.pack_start(mark, Gtk::PACK_SHRINK);
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    texts.pack_start(label(name), Gtk::PACK_SHRINK);
    if (customer) texts.pack_start(label(*customer, "font-size: 9pt;"), Gtk::PACK_SHRINK);
    row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
    line.add(row);
    // The id is copied into the handler, since the reference is valid only during this call.
    line.signal_clicked().connect([this, id] { place(id); });
    options_.pack_start(line, Gtk::PACK_SHRINK);
  };
  option(std::nullopt, tr("engWhereUnknown", language_), std::nullopt);
  // current_ is set apart from the list, so the machine's present place can still be chosen again
  // after another one was pressed.
  if (current_) option(current_->id, current_->name, current_->customer);
  // Two passes put the construction sites last: the first adds the other places and notes whether
  // there is a site, the second adds the sites. Site A, base B and site C come out as B, the
  // separator and heading, then A and C. Without a site there is no heading.
  bool anySite = false;
  for (const EnginPlace& site : places_) {
    if (site.constructionSite)
      anySite = true;
    else
      option(site.id, site.name, site.customer);
  }
  if (!anySite) return;
  options_.pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
  options_.pack_start(label(tr("engCustomerSites", language_), "font-weight: bold;"), Gtk::PACK_SHRINK);
  for (const EnginPlace& site : places_)
    if (site.constructionSite) option(site.id, site.name, site.customer);
}

EnginsTab::EnginsTab(fw::ProviderContainer& container)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), container_(container), ref_(container, [this] { build(); }) {
  set_name("engins-tab");
  pack_start(slot_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

void EnginsTab::build() {
  const std::string language = ref_.watch(localeProvider);
  // The second permission is watched only while the first is not granted. That is enough, because
  // it cannot change the result before the first one changes and brings a new build.
  const bool mayChange =
      ref_.watch(hasOrgPermissionProvider("plant.manage")) || ref_.watch(hasOrgPermissionProvider("vehicles.update"));
  const auto answer = ref_.watch(enginsProvider);
  // Kept in a member for the pull handler below, which runs long after this answer is out of
  // scope.
  loading_ = answer.isLoading();
  fw::ui::releaseChildren(slot_);
  // The order matters: a failure comes before everything else, and the spinner over the whole slot
  // is only for a load without any earlier value.
  if (answer.hasError()) {
    fw::logFailure(kLogPrefix, "the machines did not load", answer.exception());
    slot_.pack_start(*Gtk::make_managed<LoadFailed>([this] { container_.invalidate(enginsProvider); }, language),
                     Gtk::PACK_EXPAND_WIDGET);
  } else if (!answer.hasValue()) {
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_name("engins-loading");
    spinner->set_halign(Gtk::ALIGN_CENTER);
    spinner->set_valign(Gtk::ALIGN_CENTER);
    spinner->set_size_request(32, 32);
    spinner->start();
    slot_.pack_start(*spinner, Gtk::PACK_EXPAND_WIDGET);
  } else if (answer.requireValue().engins.empty()) {
    auto* none = Gtk::make_managed<Gtk::Label>(tr("engNone", language));
    none->set_name("engins-none");
    slot_.pack_start(*none, Gtk::PACK_EXPAND_WIDGET);
  } else {
    const EnginsAnswer& shown = answer.requireValue();
    // A reload keeps the machines on screen under a small spinner.
    if (answer.isLoading()) {
      auto* spinner = Gtk::make_managed<Gtk::Spinner>();
      spinner->set_name("engins-reloading");
      spinner->set_size_request(24, 24);
      spinner->set_margin_top(8);
      spinner->start();
      slot_.pack_start(*spinner, Gtk::PACK_SHRINK);
    }
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    column->set_border_width(12);
    for (const EnginGroup& group : enginGroups(shown.engins)) {
      // The heading ends with the group's `up` count over its size, for example 2/3 in a group of
      // three machines.
      Gtk::Label& heading = label(tr("engKind_" + group.kind, language) + " · " + std::to_string(group.up) + "/" +
                                      std::to_string(group.engins.size()),
                                  "font-weight: bold;");
      heading.set_name("engins-kind-" + group.kind);
      column->pack_start(heading, Gtk::PACK_SHRINK);
      for (const Engin& engin : group.engins)
        column->pack_start(card(engin, shown.places, mayChange, language), Gtk::PACK_SHRINK);
    }
    slot_.pack_start(pullList("engins-list", *column,
                              [this] {
                                // A pull during a running load is ignored, so it does not start
                                // another one.
                                if (!loading_) container_.refresh(enginsProvider);
                              }),
                     Gtk::PACK_EXPAND_WIDGET);
  }
  slot_.show_all();
}

Gtk::Widget& EnginsTab::card(const Engin& engin, const std::vector<EnginPlace>& places, bool mayChange,
                             const std::string& language) {
  const std::string key = "engin-" + engin.id;
  // One colour serves the badge and the status text, so the two cannot disagree.
  const fw::ui::Color color = enginColor(engin.status);
  auto& card = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  card.set_name(key);
  auto& badge = *Gtk::make_managed<fw::ui::Icon>(kindGlyph(engin.kind));
  badge.set_name(key + "-badge");
  badge.set_valign(Gtk::ALIGN_START);
  applyFixedStyle(badge, "* { color: " + color.css() + "; background-color: " + color.withAlpha(20).css() +
                             "; border-radius: 20px; padding: 8px; }");
  card.pack_start(badge, Gtk::PACK_SHRINK);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts.pack_start(label(titleOf(engin), "font-weight: bold;"), Gtk::PACK_SHRINK);
  Gtk::Label& state = label(statusLabel(engin.status, language), "font-weight: bold; color: " + color.css() + ";");
  state.set_name(key + "-state");
  texts.pack_start(state, Gtk::PACK_SHRINK);
  auto& where = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  where.pack_start(*Gtk::make_managed<fw::ui::Icon>(engin.atBase ? fw::ui::lucide::building2 : fw::ui::lucide::mapPin),
                   Gtk::PACK_SHRINK);
  // A known name wins. Without one, a machine with a GPS position counts as on the road and the
  // others as at an unknown place.
  const std::string placeText =
      engin.locationName ? *engin.locationName : tr(engin.gpsLocated ? "vehPlaceOnRoad" : "engWhereUnknown", language);
  Gtk::Label& placeLine = label(placeText);
  placeLine.set_name(key + "-place");
  where.pack_start(placeLine, Gtk::PACK_SHRINK);
  if (engin.gpsLocated) where.pack_start(*Gtk::make_managed<GpsPlaceTag>("engin-gps-" + engin.id), Gtk::PACK_SHRINK);
  texts.pack_start(where, Gtk::PACK_SHRINK);
  if (engin.activeOrder) {
    Gtk::Label& delivery =
        label(filledText("engOnDelivery", language,
                         {{"order", *engin.activeOrder}, {"customer", engin.activeCustomer.value_or("")}}),
              "color: " + kTeal.css() + ";");
    delivery.set_name(key + "-delivery");
    texts.pack_start(delivery, Gtk::PACK_SHRINK);
  }
  if (engin.driverName) {
    Gtk::Label& driver = label(*engin.driverName, "font-size: 9pt;");
    driver.set_name(key + "-driver");
    texts.pack_start(driver, Gtk::PACK_SHRINK);
  }
  card.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  // A machine without id has no path to change it by.
  if (mayChange && !engin.id.empty()) {
    auto& change = *Gtk::make_managed<Gtk::Button>(tr("engChange", language));
    change.set_name("engin-change-" + engin.id);
    change.set_relief(Gtk::RELIEF_NONE);
    change.set_valign(Gtk::ALIGN_CENTER);
    // The machine and the places are copied because the references belong to an answer that a
    // later build may have replaced by the time of the press. `this->` is needed as the local
    // button hides the method of the same name.
    change.signal_clicked().connect([this, engin, places] { fw::spawn(this->change(engin, places), kLogPrefix); });
    card.pack_start(change, Gtk::PACK_SHRINK);
  }
  return card;
}

// The parameters are taken by value so that they live in the coroutine's frame across the waits.
// The tab may be destroyed during a wait, so `alive` is checked after the sheet and again after
// the request, before any member is used.
fw::Task<void> EnginsTab::change(Engin engin, std::vector<EnginPlace> places) {
  const fw::LifetimeToken alive = lifetime_.token();
  const std::string language = container_.read(localeProvider);
  auto* sheet = Gtk::make_managed<EnginSheet>(engin, places, language);
  fw::Task<std::any> asking = showOpsSheet(*this, *sheet);
  const std::any closed = co_await std::move(asking);
  // The pointer form of any_cast gives null instead of throwing, so a sheet closed without an
  // answer ends here and nothing is sent.
  const auto* answer = std::any_cast<EnginChange>(&closed);
  if (!answer || !alive) co_return;
  const EnginChange change = *answer;
  // The location is filled whenever a place is chosen, even the old one; placeChanged travels with
  // it to tell whether it differs. An unset location with placeChanged true means the machine was
  // moved to "unknown".
  std::optional<fw::Json> location;
  if (change.place) location = enginLocation(*change.place);
  std::optional<std::string> status;
  // The status goes along only if it differs from the one on the card, so a move alone leaves it
  // unset.
  if (change.status != engin.status) status = change.status;
  std::shared_ptr<ProductionApi> api = container_.read(productionApiProvider);
  EnginUpdate result;
  // The handlers only record the failure. The lifetime check and the reload after the try block
  // are thereby shared by every outcome.
  std::optional<int> refusedWith;
  bool failed = false;
  try {
    // The version sent is the one the card was built from, not one read again at this point, so it
    // belongs to the state the user saw when deciding.
    fw::Task<EnginUpdate> sending =
        api->updateEngin(engin.id, location, change.placeChanged, engin.version, status, change.reason);
    result = co_await std::move(sending);
  } catch (const fw::HttpException& error) {
    failed = true;
    refusedWith = error.statusCode();
    fw::logFailure(kLogPrefix, "the change was refused", std::current_exception());
  } catch (...) {
    // An answer that does not read ends the change as a failure too.
    failed = true;
    fw::logFailure(kLogPrefix, "the change failed", std::current_exception());
  }
  // If the tab has closed meanwhile, the request has still been made; just the reload and the
  // messages are left out.
  if (!alive) co_return;
  // This stands before the test for failure on purpose: after a refusal the cards may be out of
  // date, and a new attempt should start from freshly loaded machines and versions.
  container_.invalidate(enginsProvider);
  if (failed) {
    // An empty refusedWith is not equal to 409, so failures without an HTTP status get the general
    // message.
    tell(*this, tr(refusedWith == 409 ? "hseErrChanged" : "prodActionFailed", language));
    co_return;
  }
  // When the answer names a loaded order, a dialog with its number takes the place of the short
  // "saved" message, and the task waits until it is closed. Nothing of the tab is used after that
  // wait, so no further lifetime check is needed.
  if (result.loadedOrderNumber) {
    auto* host = fw::ui::WindowHost::of(*this);
    if (!host) co_return;
    fw::ui::AlertDialog& dialog = host->openDialog(
        "engin-loaded", "", filledText("engBreakdownLoaded", language, {{"order", *result.loadedOrderNumber}}));
    dialog.addButton("engin-loaded-ok", tr("prodOk", language), fw::ui::ActionButton::Kind::filled);
    fw::Task<std::any> closing = modalClosed(dialog);
    co_await std::move(closing);
    co_return;
  }
  tell(*this, tr("engSaved", language));
}

}  // namespace app
