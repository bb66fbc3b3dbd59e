/*
 * Lets a user place, name and size a base on a map, then create, change or retire it through the
 * site and geofence services. Provider changes run build, which copies data into fields and sets
 * the texts; refresh then derives the map layers and widget states from those fields, and user
 * input follows the same path by setting a field and calling refresh. Locating, saving and
 * removing are coroutines that may outlast the screen, so after a wait they touch it only while
 * its lifetime token holds. filling_ marks values written by code, so that their signals are not
 * taken for the user's input.
 */
#include "features/sites/base_edit_screen.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <text/filled_text.h>
#include <text/trimmed_text.h>
#include <ui/alert_dialog.h>
#include <ui/lucide.h>
#include <ui/style_class.h>
#include <ui/window_host.h>

#include <any>
#include <stdexcept>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/base_map_layers.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/geofence_layers.h"
#include "components/map_attribution.h"
#include "components/map_tile_sources.h"
#include "components/map_tiles_provider.h"
#include "components/modal_closed.h"
#include "components/position_source_provider.h"
#include "components/site_circles_layer_provider.h"
#include "data/fleet/fleet_bases_provider.h"
#include "data/geofences/geofence_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sites/site_providers.h"
#include "data/sites/site_service.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr char kLogPrefix[] = "base editor: ";
constexpr char kTeal[] = "#0D9488";
constexpr std::uint32_t kTealRgb = 0x0D9488;
constexpr char kSmallGreyCss[] = "label { color: #6B7280; font-size: 11pt; }";
constexpr char kRemoveConfirm[] = "base-remove-confirm";
constexpr int kNameLimit = 120;

// The company site that stands for a new base in the preview.
CompanySite placeholderSite() {
  CompanySite site;
  site.id = BaseEditScreen::kNewId;
  // The same type that send gives a new site, so the preview stands for what will be created.
  site.type = "depot";
  site.status = "active";
  return site;
}

// An id that is not in the list gives the same empty result as no id at all, so callers treat a
// zone they do not know like a missing one.
std::optional<Geofence> zoneOf(const std::vector<Geofence>& zones, const std::optional<std::string>& id) {
  if (!id || id->empty()) return std::nullopt;
  for (const Geofence& zone : zones)
    if (zone.id == *id) return zone;
  return std::nullopt;
}

// False for an empty optional, so a caller may dereference the zone after a true result.
bool isCircle(const std::optional<Geofence>& zone) { return zone && zone->shape == GeofenceShape::circle; }

// Marks as stale the three lists that a save or a removal can change. They are keyed by an
// optional organisation id, so the plain string is wrapped first to reach the same entries that
// build watches.
void invalidateBases(fw::ProviderContainer& container, const std::string& orgId) {
  const std::optional<std::string> org(orgId);
  container.invalidate(companySitesProvider(org));
  container.invalidate(fleetBasesProvider(org));
  container.invalidate(geofencesProvider(org));
}

// A snack bar of the window that survives the screen: the screen closes before the
// message of a finished save is read.
struct WindowMessages {
  // Has to be made while the widget is still in its window, which is why the coroutines that may
  // outlive the screen create it before their first wait.
  explicit WindowMessages(Gtk::Widget& widget)
      : host(fw::ui::WindowHost::of(widget)), alive(host ? host->lifetimeToken() : fw::LifetimeToken()) {}
  void say(const std::string& text) const {
    if (alive) host->snackBars().showMessage(text);
  }
  fw::ui::WindowHost* host;
  fw::LifetimeToken alive;
};

}  // namespace

// Everything a save needs, taken when Save is pressed.
struct BaseEditScreen::SaveJob {
  std::string orgId;
  std::string name;
  fw::map::LatLng point;
  int radiusM = kDefaultBaseRadiusM;
  bool alertOn = false;
  // Empty for a new base; send chooses between creating and patching by it.
  std::optional<FleetBase> edited;
  // The list as it was at the press, used to find the zone linked to the edited base.
  std::vector<Geofence> zones;
};

BaseEditScreen::BaseEditScreen(fw::ProviderContainer& container, fw::Router& router, std::optional<std::string> id)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      id_(std::move(id)),
      language_(container.read(localeProvider)),
      bar_("base-edit-bar", "", tr("routeBack", language_)),
      alert_("base-alert", ""),
      hereIcon_(fw::ui::lucide::locateFixed),
      save_("", fw::ui::ActionButton::Kind::filled, fw::ui::lucide::check),
      remove_("", fw::ui::ActionButton::Kind::text),
      ref_(container, [this] { build(); }) {
  set_name("base-edit-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  pack_start(bar_, Gtk::PACK_SHRINK);

  form_.set_margin_start(16);
  form_.set_margin_end(16);
  form_.set_margin_top(12);
  form_.set_margin_bottom(16);
  name_.setMaxLength(kNameLimit);
  name_.showCounter(false);
  name_.entry().set_input_hints(Gtk::INPUT_HINT_UPPERCASE_SENTENCES);
  name_.signalChanged().connect([this] {
    // Typing changes the preview's name and whether Save is allowed. Text written by build is
    // skipped here, since build ends with its own refresh.
    if (!filling_) refresh();
  });
  form_.pack_start(name_, Gtk::PACK_SHRINK);
  hint_.set_xalign(0);
  hint_.set_line_wrap(true);
  form_.pack_start(hint_, Gtk::PACK_SHRINK);

  map_.set_name("base-map");
  map_.setBackground(fw::map::Rgba::hex(0xE0E0E0));
  map_.setTiles(container.read(mapTilesProvider(MapTilesKey{false, kMapPickerTileClientId})));
  MapAttribution(false).applyTo(map_, container);
  // Added once and kept: refresh takes away only the layers listed in dynamicLayers_. The provider
  // may hand out no layer, hence the test.
  if (auto circles = container.read(siteCirclesLayerProvider)) map_.addLayer(circles);
  map_.signalTap().connect([this](fw::map::LatLng point) { choose(point); });
  map_.moveTo(kDefaultCenter, kZoomFar);
  form_.pack_start(map_, Gtk::PACK_EXPAND_WIDGET);

  applyFixedStyle(sizeTitle_, "label { font-weight: bold; }");
  sizeTitle_.set_xalign(0);
  form_.pack_start(sizeTitle_, Gtk::PACK_SHRINK);
  // The order must match BaseSize::all and the label keys in build, because the pressed index is
  // used to look up both.
  for (const char* key : {"base-size-small", "base-size-medium", "base-size-large"}) sizes_.addOption(key, "");
  const auto pick = [this](int index) {
    size_ = BaseSize::all.at(static_cast<std::size_t>(index));
    refresh();
  };
  // Pressing the size already shown counts as choosing it: a base of 300 m shows
  // Medium, and pressing Medium makes it 250 m.
  sizes_.signalSelected().connect(pick);
  sizes_.signalReselected().connect(pick);
  form_.pack_start(sizes_, Gtk::PACK_SHRINK);
  for (Gtk::Label* label : {&meters_, &sizeNote_}) {
    label->set_xalign(0);
    label->set_line_wrap(true);
    applyFixedStyle(*label, kSmallGreyCss);
    form_.pack_start(*label, Gtk::PACK_SHRINK);
  }
  meters_.set_name("base-size-meters");

  // Widgets marked like this are left out by show_all_children below; refresh decides from the
  // user's rights and the base whether they appear.
  alert_.set_no_show_all(true);
  alert_.signalToggled().connect([this](bool on) {
    // refresh itself sets the switch, so without this test a toggle signal from there would call
    // refresh again from inside it.
    if (filling_) return;
    alertOn_ = on;
    refresh();
  });
  form_.pack_start(alert_, Gtk::PACK_SHRINK);
  alertNote_.set_name("base-alert-note");
  alertNote_.set_xalign(0);
  alertNote_.set_line_wrap(true);
  alertNote_.set_no_show_all(true);
  applyFixedStyle(alertNote_, kSmallGreyCss);
  form_.pack_start(alertNote_, Gtk::PACK_SHRINK);
  watched_.set_name("base-watched");
  watched_.set_xalign(0);
  watched_.set_no_show_all(true);
  applyFixedStyle(watched_, std::string("label { color: ") + kTeal + "; }");
  form_.pack_start(watched_, Gtk::PACK_SHRINK);

  here_.set_name("base-here");
  here_.get_style_context()->add_class(fw::ui::style::outlined);
  hereContent_.set_halign(Gtk::ALIGN_CENTER);
  hereContent_.pack_start(hereIcon_, Gtk::PACK_SHRINK);
  hereContent_.pack_start(hereSpinner_, Gtk::PACK_SHRINK);
  hereContent_.pack_start(hereLabel_, Gtk::PACK_SHRINK);
  here_.add(hereContent_);
  here_.signal_clicked().connect([this] { useMyLocation(false); });
  form_.pack_start(here_, Gtk::PACK_SHRINK);
  save_.set_name("base-save");
  save_.signal_clicked().connect([this] { save(); });
  form_.pack_start(save_, Gtk::PACK_SHRINK);
  remove_.set_name("base-remove");
  remove_.set_no_show_all(true);
  applyFixedStyle(remove_, "button, label { color: #DC2626; }");
  remove_.signal_clicked().connect([this] { remove(); });
  form_.pack_start(remove_, Gtk::PACK_SHRINK);

  alertCircle_ = std::make_shared<fw::map::CircleLayer>();
  pack_start(form_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // show_all_children has just revealed the spinner as well, but it belongs to a running position
  // search only.
  hereSpinner_.hide();
  // The first run of build waits until here because refresh dereferences alertCircle_ and selects
  // among the size options, which must exist by then.
  ref_.rebuild();
}

// A picked size wins, then the radius the base already has, then Medium. A base of 300 m is
// therefore drawn and saved with 300 m until a size is pressed, while a new base starts at Medium.
int BaseEditScreen::radiusM() const {
  if (size_) return size_->radiusM;
  return edited_ ? edited_->radiusM : BaseSize::medium.radiusM;
}

// Runs again after any change in a watched provider, so everything in it must bear repeating.
// Texts are simply written again; loaded_ protects what the user entered and cameraPlaced_
// protects the map position.
void BaseEditScreen::build() {
  language_ = ref_.watch(localeProvider);
  orgId_ = ref_.watch(effectiveOrgIdProvider);
  const auto bases = ref_.watch(fleetBasesProvider(orgId_));
  // An error counts as known too, otherwise a failed list would hold back the camera placement for
  // good.
  basesKnown_ = bases.hasValue() || bases.hasError();
  bases_ = bases.valueOrNull().value_or(std::vector<FleetBase>{});
  zones_ = ref_.watch(geofencesProvider(orgId_)).valueOrNull().value_or(std::vector<Geofence>{});
  manageZones_ = ref_.watch(canManageGeofencesProvider);

  if (id_) {
    std::optional<FleetBase> found;
    for (const FleetBase& base : bases_)
      if (base.id == *id_) found = base;  // the last of that id
    // Follows each new list but is not cleared when the base is missing from one, so the form goes
    // on with the last known record, for instance while the list is being loaded again.
    if (found) edited_ = found;
    if (found && !loaded_) {
      // Filled once: a later list no longer overwrites what the user typed.
      loaded_ = true;
      // Until this is switched off, a change signal from setText cannot run refresh, which would
      // otherwise work with an alertOn_ that is not yet set.
      filling_ = true;
      point_ = found->center;
      name_.setText(found->name);
      alertOn_ = found->site.geofenceId.has_value();
      filling_ = false;
    }
  }

  // An existing base has an empty title until it turns up in the list.
  bar_.setTitle(id_ ? (edited_ ? edited_->name : "") : tr("baseNew", language_));
  name_.setLabel(tr("baseName", language_));
  hint_.set_text(tr("baseHint", language_));
  sizeTitle_.set_text(tr("baseSize", language_));
  const char* sizeKeys[] = {"baseSizeSmall", "baseSizeMedium", "baseSizeLarge"};
  for (int i = 0; i < sizes_.count(); ++i) sizes_.choice(i).set_label(tr(sizeKeys[i], language_));
  sizeNote_.set_text(tr("baseSizeNote", language_));
  alert_.setTitle(tr("baseAlertTitle", language_));
  alertNote_.set_text(tr("baseAlertNote", language_));
  watched_.set_text(tr("gfRings", language_));
  hereLabel_.set_text(tr("baseUseMyLocation", language_));
  save_.setLabel(tr("baseSave", language_));
  remove_.setLabel(tr("baseRemove", language_));
  if (basesKnown_ && !cameraPlaced_) placeCamera();
  refresh();
}

// Takes the first centre available: the chosen point, the edited base, then the first other base.
// A new base in an organisation without bases opens on the default centre at zoom 11; with other
// bases it opens on the first of them at zoom 16. The flag makes this happen once, so later lists
// do not pull the map away from the user.
void BaseEditScreen::placeCamera() {
  cameraPlaced_ = true;
  std::vector<FleetBase> others;
  for (const FleetBase& base : bases_)
    if (!edited_ || base.id != edited_->id) others.push_back(base);
  std::optional<fw::map::LatLng> center = point_;
  if (!center && edited_) center = edited_->center;
  if (!center && !others.empty()) center = others.front().center;
  map_.moveTo(center.value_or(kDefaultCenter), point_ || !others.empty() ? kZoomNear : kZoomFar);
}

std::optional<FleetBase> BaseEditScreen::preview() const {
  if (!point_) return std::nullopt;
  FleetBase base;
  base.id = edited_ ? edited_->id : kNewId;
  const std::string name = fw::trimmedText(name_.text().raw());
  base.name = name.empty() ? "…" : name;
  base.center = *point_;
  base.radiusM = radiusM();
  base.site = edited_ ? edited_->site : placeholderSite();
  return base;
}

// Needs a point, a name with more than spaces, and no request under way. save tests it again,
// since it is public and can be called without the button.
bool BaseEditScreen::canSave() const { return point_ && !fw::trimmedText(name_.text().raw()).empty() && !busy_; }

// Derives the map layers and the state of the controls from the fields, so whatever changes one of
// those fields has to call it afterwards. The old layers are removed first; otherwise each call
// would stack another set on the map.
void BaseEditScreen::refresh() {
  for (const auto& layer : dynamicLayers_) map_.removeLayer(layer);
  dynamicLayers_.clear();
  const auto add = [this](std::shared_ptr<fw::map::MapLayer> layer) {
    dynamicLayers_.push_back(layer);
    map_.addLayer(std::move(layer));
  };
  for (auto& layer : geofenceLayers(zones_, [](const Geofence&) {})) add(layer);
  // The edited base is left out here because the preview draws it; it would otherwise appear
  // twice, at its saved place and at the new one.
  std::vector<FleetBase> others;
  for (const FleetBase& base : bases_)
    if (!edited_ || base.id != edited_->id) others.push_back(base);
  if (auto layers = baseMapLayers(others))
    for (auto& layer : layers->all()) add(layer);
  const std::optional<FleetBase> shown = preview();
  if (shown)
    if (auto layers = baseMapLayers({*shown}, shown->id))
      for (auto& layer : layers->all()) add(layer);
  std::vector<fw::map::MapCircle> alertCircles;
  if (shown && alertOn_) {
    fw::map::MapCircle circle;
    circle.id = "base-alert-circle";
    circle.center = *point_;
    // The same radius the preview shows and a save sends, so the watched area and the base
    // coincide.
    circle.radius = radiusM();
    circle.fill = fw::map::Rgba::hex(kTealRgb, 0.14);
    circle.border = fw::map::Rgba::hex(kTealRgb);
    circle.borderWidth = 2.5;
    alertCircles.push_back(circle);
  }
  // The layer object is reused between calls, so an empty list has to be set as well to wipe the
  // circle drawn before.
  alertCircle_->setCircles(std::move(alertCircles));
  add(alertCircle_);

  const int radius = radiusM();
  // Without a picked size the row marks the nearest one, while the text below gives the true
  // radius: a base of 300 m marks Medium but reads 300.
  const std::optional<BaseSize> shownSize = size_ ? size_ : std::optional(BaseSize::nearest(radius));
  for (std::size_t i = 0; i < BaseSize::all.size(); ++i)
    if (BaseSize::all[i] == *shownSize) sizes_.select(static_cast<int>(i));
  meters_.set_text(fw::filled(tr("baseSizeMeters", language_), "{n}", std::to_string(radius)));

  // Keeps the switch's own handler from answering this write with another refresh.
  filling_ = true;
  alert_.setActive(alertOn_);
  filling_ = false;
  alert_.set_visible(manageZones_);
  alert_.control().set_sensitive(!busy_);
  alertNote_.set_visible(manageZones_ && alertOn_);
  // Users who may not manage zones get this note in place of the switch, and only when the base is
  // linked to a zone.
  watched_.set_visible(!manageZones_ && edited_ && edited_->site.geofenceId.has_value());
  here_.set_sensitive(!locating_);
  save_.set_sensitive(canSave());
  remove_.set_visible(id_ && edited_);
  remove_.set_sensitive(!busy_);
  map_.queue_draw();
}

void BaseEditScreen::choose(fw::map::LatLng point) {
  point_ = point;
  refresh();
}

void BaseEditScreen::setBusy(bool busy) {
  busy_ = busy;
  refresh();
}

// Updates the button's widgets directly and leaves out refresh, as nothing drawn on the map
// depends on whether a search is running.
void BaseEditScreen::setLocating(bool locating) {
  locating_ = locating;
  hereIcon_.set_visible(!locating);
  hereSpinner_.set_visible(locating);
  if (locating)
    hereSpinner_.start();
  else
    hereSpinner_.stop();
  here_.set_sensitive(!locating);
}

void BaseEditScreen::on_map() {
  Gtk::Box::on_map();
  // A widget can be mapped many times, so the flag limits the unasked search to one for each
  // screen. An existing base is skipped because it brings its own place.
  if (id_ || quietAttemptScheduled_) return;
  quietAttemptScheduled_ = true;
  // After the first frame, and only if the screen is still shown and has no point yet.
  Glib::signal_idle().connect_once(
      [this, alive = lifetime_.token()] {
        // The token is tested first: the idle call may come after the screen is destroyed, and
        // then even reading point_ through the caught pointer would be invalid.
        if (alive && !point_) useMyLocation(true);
      },
      Glib::PRIORITY_LOW);
}

void BaseEditScreen::useMyLocation(bool quiet) {
  // One search at a time; a press during the quiet attempt starts nothing new.
  if (locating_) return;
  setLocating(true);
  fw::spawn(locate(this, quiet, lifetime_.token()), kLogPrefix);
}

// Asks for permission, then for the position, and tests the token after each wait before using
// self. The source is a local of the coroutine, so it stays usable even if the screen goes away
// meanwhile.
fw::Task<void> BaseEditScreen::locate(BaseEditScreen* self, bool quiet, fw::LifetimeToken alive) {
  std::exception_ptr failure;
  try {
    const PositionSource source = self->container_.read(positionSourceProvider);
    const bool granted = co_await source.requestPermission();
    if (!alive) co_return;
    // Thrown so that a refusal takes the same way out as a failed search: logged, and shown unless
    // quiet.
    if (!granted) throw std::runtime_error("location permission refused");
    const fw::map::LatLng position = co_await source.currentPosition();
    if (!alive) co_return;
    // Set so that a base list arriving later does not let build move the map away from the
    // position found.
    self->cameraPlaced_ = true;
    self->choose(position);
    self->map_.moveTo(position, kZoomNear);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive) co_return;
  if (failure) {
    logUnlessCancelled(kLogPrefix, "no position", failure);
    if (!quiet) WindowMessages(*self).say(failureText(self->language_, failure, "baseLocationFailed"));
  }
  // Reached after success and failure alike. The earlier exits skip it because the screen with its
  // button is gone by then.
  self->setLocating(false);
}

void BaseEditScreen::save() {
  // Without an organisation there is nothing to save into, so the press has no effect.
  if (!canSave() || !orgId_) return;
  auto job = std::make_shared<SaveJob>();
  job->orgId = *orgId_;
  job->name = fw::trimmedText(name_.text().raw());
  job->point = *point_;
  job->radiusM = radiusM();
  job->alertOn = alertOn_;
  job->edited = edited_;
  job->zones = zones_;
  // Blocks a second save or removal through canSave and the test in remove. send lifts it after a
  // failure only, since success closes the screen.
  setBusy(true);
  fw::spawn(send(this, std::move(job), lifetime_.token()), kLogPrefix);
}

// Reads all it needs from self before the first wait, then works with its own copies, so a save
// that has started runs to its end even if the user leaves. The container and router may be held
// by pointer because they outlive the screen.
fw::Task<void> BaseEditScreen::send(BaseEditScreen* self, std::shared_ptr<SaveJob> job, fw::LifetimeToken alive) {
  fw::ProviderContainer* container = &self->container_;
  fw::Router* router = &self->router_;
  const std::string language = self->language_;
  const WindowMessages messages(*self);
  std::shared_ptr<SiteService> sites = container->read(siteServiceProvider);
  std::shared_ptr<GeofenceRepository> zones = container->read(geofenceRepositoryProvider);
  std::exception_ptr failure;
  try {
    CompanySite saved;
    if (job->edited) {
      fw::Json patch = fw::Json::object({{"name", job->name},
                                         {"latitude", job->point.latitude},
                                         {"longitude", job->point.longitude},
                                         {"radiusM", job->radiusM}});
      fw::Task<CompanySite> updating = sites->updateCompanySite(job->edited->site, std::move(patch));
      saved = co_await std::move(updating);
    } else {
      CompanySiteDraft draft;
      draft.orgId = job->orgId;
      draft.name = job->name;
      draft.type = "depot";
      draft.latitude = job->point.latitude;
      draft.longitude = job->point.longitude;
      draft.radiusM = job->radiusM;
      fw::Task<CompanySite> creating = sites->createCompanySite(std::move(draft));
      saved = co_await std::move(creating);
    }
    // The zone to be updated, handed to saveCircle; empty for a new base or one without a known
    // zone.
    const std::optional<Geofence> current =
        job->edited ? zoneOf(job->zones, job->edited->site.geofenceId) : std::nullopt;
    // The site is saved before its zone because a new base has no record to link until then. This
    // takes up to three requests: site, circle, link.
    if (job->alertOn) {
      fw::Task<Geofence> saving = zones->saveCircle(job->point, current, job->name, job->orgId, job->radiusM);
      const Geofence zone = co_await std::move(saving);
      // A base that already points to this zone needs no further update, which is the usual case
      // when only its name or place changed.
      if (saved.geofenceId != zone.id) {
        fw::Task<CompanySite> linking = sites->updateCompanySite(saved, fw::Json::object({{"geofenceId", zone.id}}));
        saved = co_await std::move(linking);
      }
    } else if (job->edited && job->edited->site.geofenceId) {
      // The link is cleared before the circle is deleted, so the site is not left pointing to a
      // zone that no longer exists.
      fw::Task<CompanySite> unlinking = sites->updateCompanySite(saved, fw::Json::object({{"geofenceId", nullptr}}));
      saved = co_await std::move(unlinking);
      // A drawn zone is the web console's: only the circle this screen made goes.
      if (isCircle(current)) {
        fw::Task<void> removing = zones->remove(current->id);
        co_await std::move(removing);
      }
    }
    invalidateBases(*container, job->orgId);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logUnlessCancelled(kLogPrefix, "the base was not saved", failure);
    messages.say(failureText(language, failure, "baseSaveFailed"));
    // After a failure the screen stays open with its input, and Save works again.
    if (alive) self->setBusy(false);
    co_return;
  }
  messages.say(tr("baseSaved", language));
  // Only while the screen is still there; otherwise this would close whatever screen the user has
  // moved on to.
  if (alive) router->pop();
}

void BaseEditScreen::remove() {
  if (!edited_ || busy_ || !orgId_) return;
  // Base and organisation are passed as copies, so a list that changes while the dialog is open
  // does not alter what is removed.
  fw::spawn(askRemoval(this, *edited_, *orgId_, lifetime_.token()), kLogPrefix);
}

fw::Task<void> BaseEditScreen::askRemoval(BaseEditScreen* self, FleetBase base, std::string orgId,
                                          fw::LifetimeToken alive) {
  fw::ProviderContainer* container = &self->container_;
  fw::Router* router = &self->router_;
  const std::string language = self->language_;
  const WindowMessages messages(*self);
  // Without a window there is no way to ask, so nothing is removed.
  if (!messages.host) co_return;
  fw::ui::AlertDialog& dialog = messages.host->openDialog(
      "base-remove-dialog", {}, fw::filled(tr("baseRemoveConfirm", language), "{name}", base.name));
  dialog.addButton("cancel", tr("baseCancel", language));
  auto& confirm = dialog.addButton(kRemoveConfirm, tr("baseRemove", language), fw::ui::ActionButton::Kind::filled);
  applyFixedStyle(confirm, "button { background-image: none; background-color: #DC2626; }");
  fw::Task<std::any> closing = modalClosed(dialog);
  const std::any answer = co_await std::move(closing);
  // The pointer form gives null when the answer holds no string, so a dialog closed without
  // pressing a button counts as a no.
  const auto* response = std::any_cast<std::string>(&answer);
  if (!response || *response != kRemoveConfirm || !alive) co_return;
  // Set only after the confirmation, so cancelling needs nothing undone. self is valid here
  // because the token was tested just above with no wait in between.
  self->setBusy(true);
  std::shared_ptr<SiteService> sites = container->read(siteServiceProvider);
  std::shared_ptr<GeofenceRepository> zones = container->read(geofenceRepositoryProvider);
  std::exception_ptr failure;
  try {
    // The record is not deleted, only marked inactive; the steps below then detach its zone.
    fw::Task<CompanySite> retiring = sites->updateCompanySite(base.site, fw::Json::object({{"status", "inactive"}}));
    const CompanySite saved = co_await std::move(retiring);
    if (base.site.geofenceId) {
      fw::Task<CompanySite> unlinking = sites->updateCompanySite(saved, fw::Json::object({{"geofenceId", nullptr}}));
      co_await std::move(unlinking);
      // The zones as they are now, read once.
      const std::optional<Geofence> zone = zoneOf(container->read(geofencesProvider(std::optional<std::string>(orgId)))
                                                      .valueOrNull()
                                                      .value_or(std::vector<Geofence>{}),
                                                  base.site.geofenceId);
      // As in send, a drawn zone loses its link but is kept, and so is one that the list does not
      // contain.
      if (isCircle(zone)) {
        fw::Task<void> removing = zones->remove(zone->id);
        co_await std::move(removing);
      }
    }
    invalidateBases(*container, orgId);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logUnlessCancelled(kLogPrefix, "the base was not removed", failure);
    messages.say(failureText(language, failure, "baseSaveFailed"));
    if (alive) self->setBusy(false);
    co_return;
  }
  messages.say(tr("baseRemoved", language));
  if (alive) router->pop();
}

}  // namespace app
