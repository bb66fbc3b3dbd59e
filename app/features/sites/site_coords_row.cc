/*
 * Builds the end of a site sheet and runs its two ways of filling the coordinates: an address
 * search followed by a choice from a list, and a map picker followed by an address lookup when the
 * address is blank. Both run as spawned coroutines that hold a raw pointer to the row, so after
 * each wait they test the lifetime token before they touch it. Both write their point through
 * writePoint, which shares spreading_ with the edit handler so that text set by code is not split
 * again.
 */
#include "features/sites/site_coords_row.h"

#include <async/spawn.h>
#include <glib.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <any>
#include <stdexcept>

#include "components/fixed_style.h"
#include "components/fleet_form_input.h"
#include "components/map_picker_sheet.h"
#include "components/modal_closed.h"
#include "components/ops_sheet.h"
#include "components/show_ops_sheet.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/places/address_params.h"
#include "data/places/place_providers.h"
#include "data/provider_future.h"
#include "features/sites/site_coords.h"
#include "features/sites/site_form.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "site sheet: ";

// Counts UTF-8 characters, not bytes: "éé" is four bytes but two characters, so it stays below the
// minimum of three that the address search asks for.
std::size_t characters(const std::string& text) {
  return static_cast<std::size_t>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size())));
}

}  // namespace

SiteCoordsRow::SiteCoordsRow(fw::ProviderContainer& container, FleetFormInput& address, fw::ui::TextField& latitude,
                             fw::ui::TextField& longitude, std::function<void()> save)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10),
      container_(container),
      address_(address),
      latitude_(latitude),
      longitude_(longitude),
      saveAction_(std::move(save)),
      findIcon_(fw::ui::lucide::search),
      pick_(tr("sitesPickOnMap", container.read(localeProvider)), fw::ui::ActionButton::Kind::outlined,
            fw::ui::lucide::mapPin) {
  const std::string language = container.read(localeProvider);
  set_name("site-coords-row");
  find_.set_name(kFindKey);
  findLabel_.set_text(tr("sitesFindFromAddress", language));
  findContent_.set_halign(Gtk::ALIGN_CENTER);
  findContent_.pack_start(findIcon_, Gtk::PACK_SHRINK);
  findContent_.pack_start(findSpinner_, Gtk::PACK_SHRINK);
  findContent_.pack_start(findLabel_, Gtk::PACK_SHRINK);
  find_.add(findContent_);
  find_.signal_clicked().connect([this] { findFromAddress(); });
  pick_.set_name(kPickKey);
  pick_.signal_clicked().connect([this] { pickOnMap(); });

  latitude_.setLabel(tr("sitesLatitude", language));
  longitude_.setLabel(tr("sitesLongitude", language));
  latitude_.set_name("site-latitude");
  longitude_.set_name("site-longitude");
  for (fw::ui::TextField* field : {&latitude_, &longitude_}) {
    field->entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
    field->entry().set_direction(Gtk::TEXT_DIR_LTR);
    field->set_hexpand(true);
    // Both fields share one handler, so a pair is recognised whichever of them receives it.
    field->signalChanged().connect([this, field] { onCoordEdited(*field); });
  }
  // Latitude stays first on the left in right-to-left languages too.
  coords_.set_name("site-coords");
  coords_.set_direction(Gtk::TEXT_DIR_LTR);
  coords_.pack_start(latitude_, Gtk::PACK_EXPAND_WIDGET);
  coords_.pack_start(longitude_, Gtk::PACK_EXPAND_WIDGET);

  save_.set_name(kSaveKey);
  save_.set_size_request(120, 48);
  save_.get_style_context()->add_class("suggested-action");
  saveLabel_.set_text(tr("sitesSave", language));
  saveContent_.set_halign(Gtk::ALIGN_CENTER);
  saveContent_.pack_start(saveLabel_, Gtk::PACK_SHRINK);
  saveContent_.pack_start(saveSpinner_, Gtk::PACK_SHRINK);
  save_.add(saveContent_);
  save_.signal_clicked().connect([this] {
    // The flag is tested as well as the button's sensitivity, and an empty action is allowed and
    // does nothing.
    if (!saving_ && saveAction_) saveAction_();
  });

  pack_start(find_, Gtk::PACK_SHRINK);
  pack_start(pick_, Gtk::PACK_SHRINK);
  pack_start(coords_, Gtk::PACK_SHRINK);
  pack_start(save_, Gtk::PACK_SHRINK);
  // The spinners show only while their work runs, whoever shows the sheet's children.
  findSpinner_.set_no_show_all(true);
  saveSpinner_.set_no_show_all(true);
  show_all_children();
  findSpinner_.hide();
  saveSpinner_.hide();
}

// Pasting "36.75, 3.05" into the longitude field writes 36.75 to the latitude and 3.05 to the
// longitude, since the first number is taken as the latitude whichever field was edited. Text that
// is no pair is left as typed. While spreading_ is set, change signals raised by the two setText
// calls return at once; without it they would enter this handler again with half of the pair
// written.
void SiteCoordsRow::onCoordEdited(fw::ui::TextField& field) {
  if (spreading_) return;
  const auto pair = splitPair(field.text().raw());
  if (!pair) return;
  spreading_ = true;
  latitude_.setText(pair->first);
  longitude_.setText(pair->second);
  spreading_ = false;
}

// Swaps the label for the spinner and blocks all three buttons; the owner of the save must call it
// again with false to release them.
void SiteCoordsRow::setSaving(bool saving) {
  saving_ = saving;
  saveLabel_.set_visible(!saving);
  saveSpinner_.set_visible(saving);
  refreshSensitivity();
}

void SiteCoordsRow::setFinding(bool finding) {
  finding_ = finding;
  findIcon_.set_visible(!finding);
  findSpinner_.set_visible(finding);
  refreshSensitivity();
}

// Works from both flags together, so that the end of one job cannot enable a button the other
// still blocks. If a save starts during a search, the search ending clears finding_ but the find
// button stays insensitive until saving_ is cleared too. A running search alone blocks just the
// find button.
void SiteCoordsRow::refreshSensitivity() {
  find_.set_sensitive(!finding_ && !saving_);
  pick_.set_sensitive(!saving_);
  save_.set_sensitive(!saving_);
}

// Without a window host around the row the message is dropped silently.
void SiteCoordsRow::say(const std::string& key) {
  if (auto* host = fw::ui::WindowHost::of(*this))
    host->snackBars().showMessage(tr(key, container_.read(localeProvider)));
}

// Sets both fields as one step under spreading_, so the edit handler ignores the change and does
// not try to read a pair from it.
void SiteCoordsRow::writePoint(double latitude, double longitude) {
  spreading_ = true;
  latitude_.setText(siteCoord6(latitude));
  longitude_.setText(siteCoord6(longitude));
  spreading_ = false;
}

// Can be called without the button, so it repeats the checks that the button's sensitivity makes.
// The length is measured after trimming: "  ab " counts as two characters and asks for an address
// instead of searching.
void SiteCoordsRow::findFromAddress() {
  if (finding_ || saving_) return;
  const std::string address = fw::trimmedText(address_.text());
  if (characters(address) < 3) return say("sitesFindNeedAddress");
  setFinding(true);
  fw::spawn(find(this, address, lifetime_.token()), kLogPrefix);
}

void SiteCoordsRow::pickOnMap() {
  if (saving_) return;
  fw::spawn(pick(this, lifetime_.token()), kLogPrefix);
}

// Static, with the row passed as a pointer, because the row can be destroyed while the coroutine
// waits. The address is taken by value, so later edits of the field do not alter the running
// search.
fw::Task<void> SiteCoordsRow::find(SiteCoordsRow* self, std::string address, fw::LifetimeToken alive) {
  std::vector<PlaceMatch> hits;
  bool failed = false;
  try {
    fw::WidgetRef ref(self->container_, [] {});
    fw::Task<std::vector<PlaceMatch>> searching = searchPlaces(ref, address, alive.cancellable());
    hits = co_await std::move(searching);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the address search failed: ") + e.what());
    // The failure is just noted here; the message needs the row, which may have gone, so it waits
    // for the token test below.
    failed = true;
  }
  if (!alive) co_return;
  // The search is over at this point, so the spinner stops before the list opens and does not turn
  // while the user chooses.
  self->setFinding(false);
  if (failed) co_return self->say("sitesFindFailed");
  if (hits.empty()) co_return self->say("sitesFindNone");
  std::optional<PlaceMatch> chosen;
  try {
    fw::Task<std::optional<PlaceMatch>> choosing = pickPlaceMatch(*self, self->container_, std::move(hits));
    chosen = co_await std::move(choosing);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the place list did not open: ") + e.what());
  }
  // A dismissed list and a list that failed to open both leave chosen empty and end here, with the
  // coordinates as they were and no message.
  if (!alive || !chosen) co_return;
  self->writePoint(chosen->latitude, chosen->longitude);
  self->say("sitesFindFilled");
}

fw::Task<void> SiteCoordsRow::pick(SiteCoordsRow* self, fw::LifetimeToken alive) {
  std::optional<fw::map::LatLng> start;
  const auto latitude = parseSiteCoord(self->latitude_.text().raw());
  const auto longitude = parseSiteCoord(self->longitude_.text().raw());
  // The map gets a starting point when both fields hold a number; with one of them blank or
  // unreadable, start stays empty.
  if (latitude && longitude) start = fw::map::LatLng{*latitude, *longitude};
  fw::ProviderContainer* container = &self->container_;
  std::optional<fw::map::LatLng> picked;
  try {
    fw::Task<std::optional<fw::map::LatLng>> picking =
        pickLocationOnMap(*self, *container, start, tr("sitesPickOnMap", container->read(localeProvider)));
    picked = co_await std::move(picking);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the map picker did not open: ") + e.what());
  }
  if (!alive || !picked) co_return;
  self->writePoint(picked->latitude, picked->longitude);
  // The picked point is already in the fields, so the lookup can add an address but cannot cost
  // the user the point. An address already present is kept and no lookup is made.
  if (fw::trimmedText(self->address_.text()).empty()) {
    std::optional<std::string> found;
    try {
      const AddressParams params{roundCoord(picked->latitude), roundCoord(picked->longitude)};
      fw::Task<std::optional<std::string>> looking =
          awaitSettled(*container, addressProvider(params), alive.cancellable());
      found = co_await std::move(looking);
    } catch (const std::exception& e) {
      // the address stays empty: the point alone is enough to save
      fw::debugLog(kLogPrefix, std::string("no address for the picked point: ") + e.what());
    }
    if (!alive) co_return;
    // Whatever the user typed while the address was looked up stays.
    if (found && fw::trimmedText(self->address_.text()).empty()) self->address_.setText(*found);
  }
  // Reached with or without an address found, since the message is about the coordinates.
  self->say("sitesFindFilled");
}

// Each row closes the enclosing modal with its own match wrapped in std::any, and that value is
// what the wait on the sheet yields. The coroutine then unwraps it for the caller.
fw::Task<std::optional<PlaceMatch>> pickPlaceMatch(Gtk::Widget& context, fw::ProviderContainer& container,
                                                   std::vector<PlaceMatch> hits) {
  const std::string language = container.read(localeProvider);
  auto& list = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  list.set_name("site-find-pick");
  auto& source = *Gtk::make_managed<Gtk::Label>(tr("sitesFindSource", language));
  source.set_xalign(0);
  applyFixedStyle(source, "label { color: #94A3B8; font-size: 12px; }");
  list.pack_start(source, Gtk::PACK_SHRINK);
  for (std::size_t i = 0; i < hits.size(); ++i) {
    // Copied per row, because the click handler keeps its own match and must not depend on the
    // vector or the loop index.
    const PlaceMatch hit = hits[i];
    auto& row = *Gtk::make_managed<Gtk::Button>();
    row.set_name("site-find-hit-" + std::to_string(i));
    row.set_relief(Gtk::RELIEF_NONE);
    auto& content = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    content.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::mapPin), Gtk::PACK_SHRINK);
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto& label = *Gtk::make_managed<Gtk::Label>(hit.label);
    label.set_xalign(0);
    label.set_line_wrap(true);
    auto& point = *Gtk::make_managed<Gtk::Label>(siteCoord6(hit.latitude) + ", " + siteCoord6(hit.longitude));
    point.set_xalign(0);
    point.set_direction(Gtk::TEXT_DIR_LTR);
    applyFixedStyle(point, "label { color: #94A3B8; font-size: 12px; }");
    texts.pack_start(label, Gtk::PACK_SHRINK);
    texts.pack_start(point, Gtk::PACK_SHRINK);
    content.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
    row.add(content);
    row.signal_clicked().connect([&row, hit] {
      if (auto* layer = enclosingModal(row)) layer->close(std::any(hit));
    });
    list.pack_start(row, Gtk::PACK_SHRINK);
  }
  auto& sheet =
      *Gtk::make_managed<OpsSheet>(container, tr("sitesFindPick", language), std::vector<Gtk::Widget*>{&list});
  sheet.set_name("site-find-sheet");
  fw::Task<std::any> closing = showOpsSheet(context, sheet);
  const std::any value = co_await std::move(closing);
  // The pointer form of any_cast gives null, without throwing, when the value is empty or of
  // another type, which is how a dismissal becomes an empty result.
  if (const auto* hit = std::any_cast<PlaceMatch>(&value)) co_return *hit;
  co_return std::nullopt;
}

}  // namespace app
