/*
 * Shows the media of one trip and adds new photos or videos to it. build() refills slot_ when the
 * language, a watched permission or the list provider changes; the bar, add button and spinner are
 * made once, in the constructor. Adding takes two spawned coroutines: choosing() asks for source
 * and kind, then add() starts adding(), which picks, collects metadata, asks the caption and
 * uploads. Both hold a raw screen pointer beside a lifetime token, and after a co_await the token
 * must be tested before the pointer is used. A finished upload invalidates the list provider,
 * which leads back to build().
 */
#include "features/concrete_trips/trip_media_screen.h"

#include <async/spawn.h>
#include <gdkmm/pixbufloader.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>

#include <algorithm>
#include <any>
#include <exception>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/assignment_reason_dialog.h"
#include "components/decoded_image.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/history_widgets.h"
#include "components/live_loading.h"
#include "components/modal_closed.h"
#include "components/ops_app_bar.h"
#include "components/show_ops_sheet.h"
#include "components/theme/ops_dark.h"
#include "components/trip_media_picker.h"
#include "data/device/capture_meta.h"
#include "data/orgs/org_providers.h"
#include "features/concrete_trips/trip_media_upload.h"
#include "features/concrete_trips/trip_media_viewer.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "trip media: ";

// Travels in a std::any from the clicked button in choosing() to choiceOf(), whose any_cast
// matches this exact type; a sheet closed with any other type reads as no choice.
struct AddChoice {
  fw::ImageSource source;
  bool video;
};

Gtk::Label& centredText(const std::string& name, const std::string& text) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_line_wrap(true);
  label.set_justify(Gtk::JUSTIFY_CENTER);
  label.set_halign(Gtk::ALIGN_CENTER);
  label.set_valign(Gtk::ALIGN_CENTER);
  label.set_vexpand(true);
  label.set_margin_start(24);
  label.set_margin_end(24);
  return label;
}

// The pointer form of any_cast gives null instead of throwing, so an empty answer or one of
// another type becomes none. The task is taken by value because the coroutine frame must own it
// while it waits.
fw::Task<std::optional<AddChoice>> choiceOf(fw::Task<std::any> showing) {
  const std::any answer = co_await std::move(showing);
  if (const auto* choice = std::any_cast<AddChoice>(&answer)) co_return *choice;
  co_return std::nullopt;
}

fw::Task<CaptureMeta> collectedMeta(fw::ProviderContainer& container, std::string source) {
  fw::WidgetRef ref(container, [] {});
  return CaptureMeta::collect(ref, std::move(source));
}

}  // namespace

bool mayAddTripMedia(fw::Ref& ref) {
  bool may = false;
  // watch() stands left of ||, so all four permissions are watched in each pass. With `may` first,
  // a user who holds deliveries.execute would leave the other three unwatched.
  for (const char* permission :
       {"deliveries.execute", "deliveries.execute_assigned", "deliveries.load", "plant.manage"})
    may = ref.watch(hasOrgPermissionProvider(permission)) || may;
  return may;
}

TripMediaScreen::TripMediaScreen(fw::ProviderContainer& container, fw::Router& router, TripMediaScope scope,
                                 std::optional<bool> canAdd)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      scope_(std::move(scope)),
      fixedCanAdd_(canAdd),
      refresh_(fw::ui::lucide::refreshCw, tr("planRefresh", container.read(localeProvider))),
      add_(tr("mediaAdd", container.read(localeProvider)), fw::ui::ActionButton::Kind::fab, fw::ui::lucide::camera),
      ref_(container, [this] { build(); }) {
  set_name("media-screen");
  opsDark(*this);
  const std::string language = container.read(localeProvider);
  refresh_.set_name("media-refresh");
  refresh_.signal_clicked().connect([this] { container_.invalidate(tripMediaProvider(scope_)); });
  OpsAppBarParts parts;
  parts.actions = {&refresh_};
  parts.backTooltip = tr("routeBack", language);
  fw::ui::AppBar& bar = opsAppBar("media-bar", tr("mediaTitle", language), parts);
  bar.showBack(offersBackStep(container_, router_));
  bar.signalBack().connect([this] { takeBackStep(container_, router_); });
  pack_start(bar, Gtk::PACK_SHRINK);
  add_.set_name("media-add");
  add_.set_halign(Gtk::ALIGN_END);
  add_.set_valign(Gtk::ALIGN_END);
  add_.set_margin_end(20);
  add_.set_margin_bottom(20);
  add_.signal_clicked().connect([this] { openAddSheet(); });
  spinner_.set_name("media-add-spinner");
  // Same corner as the add button, but 8 pixels further in and 14 higher, and added to the overlay
  // after it, so it is drawn over the button.
  spinner_.set_halign(Gtk::ALIGN_END);
  spinner_.set_valign(Gtk::ALIGN_END);
  spinner_.set_margin_end(28);
  spinner_.set_margin_bottom(34);
  slot_.set_name("media-body");
  slot_.set_vexpand(true);
  overlay_.add(slot_);
  overlay_.add_overlay(add_);
  overlay_.add_overlay(spinner_);
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // show_all_children() has shown the spinner and the add button too. The spinner is hidden again
  // here and the rebuild below sets the button from canAdd_; showing all children after these
  // steps would undo both.
  spinner_.hide();
  ref_.rebuild();
}

void TripMediaScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  // A fixed value wins, even for a client scope. Without one, a client scope gives false before
  // any permission is watched; otherwise the four permissions decide, and a change in them runs
  // build() again.
  canAdd_ = fixedCanAdd_ ? *fixedCanAdd_ : (!scope_.client && mayAddTripMedia(ref_));
  add_.set_visible(canAdd_);
  const auto items = ref_.watch(tripMediaProvider(scope_));
  clearHistoryBox(slot_);
  if (items.hasError()) {
    fw::debugLog(kLogPrefix, "the media list could not be loaded");
    slot_.pack_start(centredText("media-load-failed", tr("mediaLoadFailed", language)), Gtk::PACK_EXPAND_WIDGET);
  } else if (!items.hasValue() || (items.isLoading() && !items.isRefreshing())) {
    // Reached with no value yet, or on a load that is not a refresh. While a list is merely
    // refreshed, the branches below go on showing the old one.
    slot_.pack_start(*Gtk::make_managed<LiveLoading>(container_), Gtk::PACK_EXPAND_WIDGET);
  } else if (items.requireValue().empty()) {
    slot_.pack_start(centredText("media-empty", tr(canAdd_ ? "mediaEmptyAdd" : "mediaEmpty", language)),
                     Gtk::PACK_EXPAND_WIDGET);
  } else {
    slot_.pack_start(*Gtk::make_managed<TripMediaGrid>(
                         container_, scope_, items.requireValue(), false,
                         [this](const TripMediaItem& item) { openTripMediaViewer(container_, router_, scope_, item); }),
                     Gtk::PACK_EXPAND_WIDGET);
  }
  slot_.show_all();
}

// Called by adding() alone: true just before the upload, false once it has ended and the screen
// still lives. sending_ is what openAddSheet() and add() test.
void TripMediaScreen::setSending(bool sending) {
  sending_ = sending;
  add_.setLabel(tr(sending ? "mediaSending" : "mediaAdd", container_.read(localeProvider)));
  add_.set_sensitive(!sending);
  spinner_.set_visible(sending);
  if (sending)
    spinner_.start();
  else
    spinner_.stop();
}

void TripMediaScreen::openAddSheet() {
  if (sending_ || !canAdd_) return;
  fw::spawn(choosing(this, lifetime_.token()), kLogPrefix);
}

void TripMediaScreen::add(fw::ImageSource source, bool video) {
  // Tested again after openAddSheet(), since build() may have withdrawn canAdd_, or an upload may
  // have begun, while the sheet was open.
  if (sending_ || !canAdd_) return;
  fw::spawn(adding(this, lifetime_.token(), source, video), kLogPrefix);
}

fw::Task<void> TripMediaScreen::choosing(TripMediaScreen* self, fw::LifetimeToken alive) {
  const std::string language = self->container_.read(localeProvider);
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column.set_name("media-add-sheet");
  struct Row {
    const char* name;
    const char* key;
    char32_t glyph;
    AddChoice choice;
  };
  for (const Row& row :
       {Row{"media-add-camera-photo", "mediaTakePhoto", fw::ui::lucide::camera, {fw::ImageSource::camera, false}},
        Row{"media-add-camera-video", "mediaRecordVideo", fw::ui::lucide::camera, {fw::ImageSource::camera, true}},
        Row{"media-add-gallery-photo",
            "mediaFromGalleryPhoto",
            fw::ui::lucide::image,
            {fw::ImageSource::gallery, false}},
        Row{"media-add-gallery-video",
            "mediaFromGalleryVideo",
            fw::ui::lucide::image,
            {fw::ImageSource::gallery, true}}}) {
    auto& button =
        *Gtk::make_managed<fw::ui::ActionButton>(tr(row.key, language), fw::ui::ActionButton::Kind::text, row.glyph);
    button.set_name(row.name);
    button.set_size_request(-1, 52);
    // The choice is copied into the handler because the rows are gone after the loop. The modal is
    // looked up at the click, as the column is not in one while the buttons are made; if none is
    // found, the click does nothing.
    button.signal_clicked().connect([&column, choice = row.choice] {
      if (auto* modal = enclosingModal(column)) modal->close(std::any(choice));
    });
    column.pack_start(button, Gtk::PACK_SHRINK);
  }
  column.show_all();
  fw::Task<std::optional<AddChoice>> asking = choiceOf(showOpsSheet(*self, column));
  const std::optional<AddChoice> choice = co_await std::move(asking);
  if (!choice || !alive) co_return;
  self->add(choice->source, choice->video);
}

fw::Task<void> TripMediaScreen::adding(TripMediaScreen* self, fw::LifetimeToken alive, fw::ImageSource source,
                                       bool video) {
  // This reference and the copy of the scope below stay usable after the upload even when the
  // screen is gone, as the container outlives it.
  fw::ProviderContainer& container = self->container_;
  const std::string language = container.read(localeProvider);
  const TripMediaScope scope = self->scope_;
  // Tells the catch block which half failed: false while picking, collecting metadata or asking
  // the caption, true once the upload has switched the button to sending.
  bool started = false;
  try {
    const TripMediaPicker picker = container.read(tripMediaPickerProvider);
    fw::Task<std::optional<std::string>> picking = picker(source, video);
    const std::optional<std::string> picked = co_await std::move(picking);
    if (!picked || !alive) co_return;
    fw::Task<CaptureMeta> collecting =
        collectedMeta(container, source == fw::ImageSource::camera ? "camera" : "gallery");
    CaptureMeta meta = co_await std::move(collecting);
    if (!alive) co_return;
    ReasonDialogProps props;
    props.key = "media-caption";
    props.title = tr("mediaCaption", language);
    props.fieldLabel = tr("mediaCaptionHint", language);
    props.saveLabel = tr("mediaSend", language);
    props.cancelLabel = tr("mediaSkip", language);
    props.minimum = 0;
    props.maximum = 300;
    props.language = language;
    fw::Task<std::optional<std::string>> asking = askReason(*self, std::move(props));
    // Unlike a missing pick, a missing caption does not end the flow: none is passed on, and
    // tripMediaFields() leaves the field out.
    std::optional<std::string> caption = co_await std::move(asking);
    if (!alive) co_return;
    self->setSending(true);
    started = true;
    fw::Task<bool> uploading = uploadTripMedia(container, scope.tripId, *picked, std::move(caption), std::move(meta));
    co_await std::move(uploading);
    // Stands before the lifetime check, so the list is marked stale even if the screen was closed
    // during the upload.
    container.invalidate(tripMediaProvider(scope));
    if (!alive) co_return;
    self->setSending(false);
    if (auto* host = fw::ui::WindowHost::of(*self)) host->snackBars().showMessage(tr("mediaSent", language));
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    fw::debugLog(kLogPrefix, started ? "a medium could not be uploaded" : "no medium could be picked");
    if (!alive) co_return;
    // Only a task that turned sending on may turn it off; a failed pick has not touched the
    // button.
    if (started) self->setSending(false);
    if (auto* host = fw::ui::WindowHost::of(*self))
      host->snackBars().showMessage(failureText(language, failure, "mediaFailed"));
  }
}

}  // namespace app
