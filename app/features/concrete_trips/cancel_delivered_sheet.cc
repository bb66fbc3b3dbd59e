/*
 * Gathers the reason and proof photos for cancelling a delivered trip and returns them as a
 * CancelDelivered; the cancelling itself is left to the caller. Each photo runs through adding,
 * which picks it, uploads it straight away and keeps its id in mediaIds_. Together with busy_ and
 * the reason text, those ids decide ready, and refresh redraws the sheet from them, so a change to
 * any of the three must be followed by refresh. submit closes the enclosing modal with the answer,
 * which cancelOf unpacks.
 */
#include "features/concrete_trips/cancel_delivered_sheet.h"

#include <async/spawn.h>
#include <glib.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <state/widget_ref.h>
#include <text/trimmed_text.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>

#include <any>
#include <exception>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/show_ops_sheet.h"
#include "components/trip_media_picker.h"
#include "data/device/capture_meta.h"
#include "features/concrete_trips/trip_media_upload.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "cancel delivered: ";
constexpr char32_t kBlockGlyph = 0xE051;  // "ban"

FleetField reasonField(const std::string& language) {
  FleetField field;
  field.key = "cancel-delivered-reason";
  field.label = tr("planReason", language);
  field.kind = FleetFieldKind::multiline;
  field.maxLength = 300;
  return field;
}

std::string titleOf(const ConcreteTrip& trip, const std::string& language) {
  return tr("planCancelDelivered", language) + " · #" + std::to_string(trip.tripNumber);
}

fw::Task<CaptureMeta> metaFor(fw::ProviderContainer& container, std::string source) {
  fw::WidgetRef ref(container, [] {});
  return CaptureMeta::collect(ref, std::move(source));
}

// Owns the task it waits for, so the task lives in this frame until the sheet closes. Closing
// without an answer, as Back does, leaves the cast null and gives none.
fw::Task<std::optional<CancelDelivered>> cancelOf(fw::Task<std::any> showing) {
  const std::any answer = co_await std::move(showing);
  if (const auto* cancel = std::any_cast<CancelDelivered>(&answer)) co_return *cancel;
  co_return std::nullopt;
}

}  // namespace

std::string cancelDeliveredTruckLine(const ConcreteTrip& trip, std::string_view language) {
  std::string truck = "—";
  if (trip.vehicle) {
    // An empty plate counts as missing: with plate "" and name "T4" the line starts with "T4". The
    // dash remains when neither has text.
    if (trip.vehicle->plate && !trip.vehicle->plate->empty())
      truck = *trip.vehicle->plate;
    else if (!trip.vehicle->name.empty())
      truck = trip.vehicle->name;
  }
  // The volume actually delivered is preferred; the planned one stands in when none was recorded.
  const double volume = trip.deliveredVolumeM3.value_or(trip.plannedVolumeM3);
  return truck + " · " + formatQuantity(volume, "m³", language, 1);
}

// The title is built from trip before trip_ moves it away, because a base is initialised ahead of
// the members. From there on only trip_ may be read.
CancelDeliveredSheet::CancelDeliveredSheet(fw::ProviderContainer& container, ConcreteTrip trip)
    : OpsSheet(container, titleOf(trip, container.read(localeProvider)), {}),
      container_(container),
      trip_(std::move(trip)),
      language_(container.read(localeProvider)),
      reason_(reasonField(language_), language_),
      camera_(tr("mediaTakePhoto", language_), fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::camera),
      gallery_(tr("mediaFromGalleryPhoto", language_), fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::image),
      statusIcon_(fw::ui::lucide::info),
      submit_(tr("planCancelDelivered", language_), fw::ui::ActionButton::Kind::filled, kBlockGlyph),
      back_(tr("planBack", language_), fw::ui::ActionButton::Kind::outlined) {
  set_name(kKey);
  line_.set_name("cancel-delivered-line");
  line_.set_xalign(0.0f);
  line_.set_text(cancelDeliveredTruckLine(trip_, container_.read(localeProvider)));
  applyFixedStyle(line_, "* { color: rgba(255, 255, 255, 0.7); }");
  addChild(line_);
  hint_.set_name("cancel-delivered-hint");
  hint_.set_xalign(0.0f);
  hint_.set_line_wrap(true);
  hint_.set_text(tr("planCancelDeliveredHint", language_));
  applyFixedStyle(hint_, "* { font-size: 13px; color: rgba(255, 255, 255, 0.7); }");
  addChild(hint_);
  reason_.set_name("cancel-delivered-reason");
  reason_.signalChanged().connect([this] { refresh(); });
  addChild(reason_);
  minimum_.set_name("cancel-delivered-minimum");
  minimum_.set_xalign(0.0f);
  // The label prints the same constant that ready checks, so the stated minimum and the enforced
  // one cannot drift apart.
  minimum_.set_text(tr("planReasonMinimum", language_) + " (" + std::to_string(kMinimumReason) + ")");
  applyFixedStyle(minimum_, "* { font-size: 12px; color: rgba(255, 255, 255, 0.6); }");
  addChild(minimum_);
  camera_.set_name("cancel-delivered-camera");
  gallery_.set_name("cancel-delivered-gallery");
  camera_.set_size_request(-1, 52);
  gallery_.set_size_request(-1, 52);
  camera_.signal_clicked().connect([this] { addPhoto(fw::ImageSource::camera); });
  gallery_.signal_clicked().connect([this] { addPhoto(fw::ImageSource::gallery); });
  photoButtons_.set_homogeneous(true);
  photoButtons_.pack_start(camera_, Gtk::PACK_EXPAND_WIDGET);
  photoButtons_.pack_start(gallery_, Gtk::PACK_EXPAND_WIDGET);
  addChild(photoButtons_);
  status_.set_name("cancel-delivered-status");
  statusText_.set_name("cancel-delivered-status-text");
  statusText_.set_xalign(0.0f);
  statusText_.set_line_wrap(true);
  spinner_.set_name("cancel-delivered-spinner");
  status_.pack_start(statusIcon_, Gtk::PACK_SHRINK);
  status_.pack_start(statusText_, Gtk::PACK_EXPAND_WIDGET);
  status_.pack_end(spinner_, Gtk::PACK_SHRINK);
  addChild(status_);
  submit_.set_name("cancel-delivered-submit");
  submit_.set_size_request(-1, 56);
  applyFixedStyle(submit_, "button { background-image: none; background-color: #DC3545; color: #FFFFFF; }");
  submit_.signal_clicked().connect([this] { submit(); });
  addChild(submit_);
  back_.set_name("cancel-delivered-back");
  back_.signal_clicked().connect([this] {
    if (auto* modal = enclosingModal(*this)) modal->close();
  });
  addChild(back_);
  // This also shows the spinner, so refresh has to come afterwards to hide it again; refresh also
  // gives the status line its first text and switches submit off.
  show_all_children();
  refresh();
}

bool CancelDeliveredSheet::ready() const {
  if (busy_ || mediaIds_.empty()) return false;
  const std::string reason = fw::trimmedText(reason_.text());
  // Counts characters, not bytes: "ä" takes two bytes in UTF-8 but counts once. Surrounding blanks
  // are trimmed first, so spaces cannot make up the minimum.
  return g_utf8_strlen(reason.data(), static_cast<gssize>(reason.size())) >= kMinimumReason;
}

void CancelDeliveredSheet::refresh() {
  const bool attached = !mediaIds_.empty();
  statusIcon_.setGlyph(attached ? fw::ui::lucide::circleCheck : fw::ui::lucide::info);
  applyFixedStyle(statusIcon_, attached ? "* { color: #22C55E; }" : "* { color: rgba(255, 255, 255, 0.54); }");
  // Sending takes precedence over the photo count, so while a second photo uploads the text says
  // so, although the icon already shows the first as attached.
  if (busy_) {
    statusText_.set_text(tr("mediaSending", language_));
  } else if (attached) {
    statusText_.set_text(
        pluralText("planCancelDeliveredPhotos", static_cast<std::int64_t>(mediaIds_.size()), language_));
  } else {
    statusText_.set_text(tr("planCancelDeliveredNeedPhoto", language_));
  }
  spinner_.set_visible(busy_);
  if (busy_)
    spinner_.start();
  else
    spinner_.stop();
  camera_.set_sensitive(!busy_);
  gallery_.set_sensitive(!busy_);
  submit_.set_sensitive(ready());
}

// The one place that changes busy_, so the buttons and spinner cannot fall out of step with it.
void CancelDeliveredSheet::setBusy(bool busy) {
  busy_ = busy;
  refresh();
}

void CancelDeliveredSheet::addPhoto(fw::ImageSource source) {
  if (busy_) return;
  fw::spawn(adding(this, lifetime_.token(), source), kLogPrefix);
}

// Static, with a lifetime token, because the sheet can be closed during each wait. After every
// co_await the token is checked before self is used again.
fw::Task<void> CancelDeliveredSheet::adding(CancelDeliveredSheet* self, fw::LifetimeToken alive,
                                            fw::ImageSource source) {
  fw::ProviderContainer& container = self->container_;
  // Copied out before the first wait, so that the upload and the error path do not have to read
  // them from the sheet.
  const std::string language = self->language_;
  const std::string tripId = self->trip_.id;
  // Tells the catch block whether this run had reached the upload, and so whether it has a busy
  // state to undo and which message to log.
  bool started = false;
  try {
    const TripMediaPicker picker = container.read(tripMediaPickerProvider);
    fw::Task<std::optional<std::string>> picking = picker(source, false);
    const std::optional<std::string> picked = co_await std::move(picking);
    // No picked photo means the user backed out: the run ends quietly, without a message.
    if (!picked || !alive) co_return;
    fw::Task<CaptureMeta> collecting = metaFor(container, source == fw::ImageSource::camera ? "camera" : "gallery");
    CaptureMeta meta = co_await std::move(collecting);
    if (!alive) co_return;
    // Set only after picking and collecting, so backing out of the picker never shows the sheet as
    // sending.
    self->setBusy(true);
    started = true;
    fw::Task<std::optional<std::string>> uploading =
        uploadTripMediaId(container, tripId, *picked, tr("planCancelDeliveredProof", language), std::move(meta));
    const std::optional<std::string> id = co_await std::move(uploading);
    // Thrown inside the try so that a missing id takes the same path as a failed upload. It stands
    // before the alive check, so it is logged even when the sheet is gone.
    if (!id) throw std::runtime_error("the server kept the photo without giving its id");
    if (!alive) co_return;
    // The id goes in first, because setBusy refreshes the sheet and the refresh reads the photo
    // count and ready.
    self->mediaIds_.push_back(*id);
    self->setBusy(false);
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    // Logged before the alive check, so a failure leaves a trace even after the sheet was closed.
    fw::debugLog(kLogPrefix, started ? "a proof photo could not be uploaded" : "no proof photo could be picked");
    if (!alive) co_return;
    // If the failure came earlier, this run never set the busy state and must not clear it.
    if (started) self->setBusy(false);
    if (auto* host = fw::ui::WindowHost::of(*self))
      host->snackBars().showMessage(failureText(language, failure, "mediaFailed"));
  }
}

void CancelDeliveredSheet::submit() {
  // Checked again here, so the answer never leaves without a photo and a long enough reason,
  // whatever the button's state.
  if (!ready()) return;
  CancelDelivered answer;
  // Trimmed the same way as in ready, so the text sent is the text whose length was checked.
  answer.reason = fw::trimmedText(reason_.text());
  answer.mediaIds = mediaIds_;
  if (auto* modal = enclosingModal(*this)) modal->close(std::any(answer));
}

fw::Task<std::optional<CancelDelivered>> showCancelDeliveredSheet(Gtk::Widget& context,
                                                                  fw::ProviderContainer& container, ConcreteTrip trip) {
  return cancelOf(showOpsSheet(context, *Gtk::make_managed<CancelDeliveredSheet>(container, std::move(trip))));
}

}  // namespace app
