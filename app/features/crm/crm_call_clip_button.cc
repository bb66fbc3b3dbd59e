/*
 * Turns one press into the whole path from listing a call's recordings to playing the first one
 * and deleting its file. A single coroutine drives it: it sets the loading, playing, no-clip and
 * error fields, then calls refresh, which copies them into the widgets. The coroutine can outlive
 * the control, so it carries a lifetime token and tests it after an await before touching members
 * again. The clip's path is held both in the coroutine and in the control, so whichever ends first
 * can delete the file.
 */
#include "features/crm/crm_call_clip_button.h"

#include <async/spawn.h>
#include <files/owner_only_files.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <ui/lucide.h>

#include <exception>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "base/api/api_failure.h"
#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/platform/picked_images_folder_provider.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "data/clips/clip_file.h"
#include "data/crm/crm_call_clip.h"
#include "data/orgs/org_providers.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm clip: ";
constexpr const char* kListen = "communications.recordings.listen";

// Uses the error_code overload, so a file that is already gone does not throw, which matters in
// the destructor. The path is cleared whatever the outcome, and a second call does nothing.
void removeFile(std::string& path) {
  if (path.empty()) return;
  std::error_code error;
  std::filesystem::remove(path, error);
  path.clear();
}

// Takes both arguments by value, so the coroutine frame owns them while the request is pending.
fw::Task<fw::HttpResponse> fetch(std::shared_ptr<fw::HttpClient> client, std::string path) {
  co_return co_await client->fetch(fw::HttpRequest::make("GET", std::move(path)));
}

}  // namespace

CrmCallClipButton::CrmCallClipButton(fw::ProviderContainer& container, std::string activityId, std::string callId)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8),
      container_(container),
      activityId_(std::move(activityId)),
      callId_(std::move(callId)),
      language_(container.read(localeProvider)),
      icon_(fw::ui::lucide::play),
      ref_(container, [this] { build(); }) {
  set_name("crm-clip-" + activityId_);
  button_.set_name("crm-clip-listen-" + activityId_);
  button_.set_relief(Gtk::RELIEF_NONE);
  buttonRow_.pack_start(icon_, Gtk::PACK_SHRINK);
  buttonRow_.pack_start(text_, Gtk::PACK_SHRINK);
  button_.add(buttonRow_);
  applyFixedStyle(button_, "button { color: #00B8A9; font-weight: 700; }");
  button_.signal_clicked().connect([this] { fw::spawn(listen(this), kLogPrefix); });
  empty_.set_name("crm-clip-empty-" + activityId_);
  empty_.set_text(tr("crmNoClip", language_));
  applyFixedStyle(empty_, "label { color: #94A3B8; font-size: 12px; }");
  errorText_.set_name("crm-clip-error-" + activityId_);
  errorText_.set_line_wrap(true);
  applyFixedStyle(errorText_, "label { color: #DC3545; font-size: 12px; }");
  pack_start(button_, Gtk::PACK_SHRINK);
  pack_start(empty_, Gtk::PACK_SHRINK);
  pack_start(errorText_, Gtk::PACK_SHRINK);
  // Has to come before the no-show-all flags below, which would make it skip the flagged widgets.
  show_all();
  // Its own rules say what shows: a parent's show_all changes nothing.
  set_no_show_all(true);
  empty_.set_no_show_all(true);
  errorText_.set_no_show_all(true);
  ref_.rebuild();
}

// The player is disposed before the file it may be reading is removed.
CrmCallClipButton::~CrmCallClipButton() {
  if (player_) player_->dispose();
  removeFile(file_);
}

void CrmCallClipButton::build() {
  // Nothing at all for a user who may not listen.
  set_visible(ref_.watch(hasOrgPermissionProvider(std::string(kListen))));
  refresh();
}

// Loading takes precedence over playing in the button's text, and hides the icon as well.
void CrmCallClipButton::refresh() {
  button_.set_sensitive(!loading_);
  icon_.setGlyph(playing_ ? fw::ui::lucide::square : fw::ui::lucide::play);
  icon_.set_visible(!loading_);
  text_.set_text(tr(loading_ ? "crmListenLoading" : playing_ ? "crmClipStop" : "crmListen", language_));
  empty_.set_visible(noClip_);
  errorText_.set_text(error_.value_or(std::string()));
  errorText_.set_visible(error_.has_value());
}

// Not a coroutine itself: the token is taken during the call, while the control certainly exists,
// and travels by value in the frame of listenOf.
fw::Task<void> CrmCallClipButton::listen(CrmCallClipButton* self) { return listenOf(self, self->lifetime_.token()); }

fw::Task<void> CrmCallClipButton::listenOf(CrmCallClipButton* self, fw::LifetimeToken alive) {
  if (self->loading_) co_return;
  // A press during playback only stops the player. The file is left to the coroutine of the
  // earlier press, which removes it once its play call returns or throws.
  if (self->playing_) {
    if (self->player_) self->player_->stop();
    if (!alive) co_return;
    self->playing_ = false;
    self->refresh();
    co_return;
  }
  self->loading_ = true;
  self->error_.reset();
  self->refresh();
  fw::ProviderContainer& container = self->container_;
  // Declared outside the try so that the failure path can remove the file. It stays empty until a
  // path is chosen, so a failed listing leaves nothing to delete.
  std::string written;
  std::exception_ptr failure;
  try {
    std::shared_ptr<fw::HttpClient> client = container.read(crmClipDioProvider);
    const fw::HttpResponse listed = co_await fetch(client, requestPath("/calls/", self->callId_, "/recordings"));
    if (!alive) co_return;
    const fw::Json answer = listed.json();
    // Points into answer, or is null when the answer is no object or lacks the key. An answer of
    // {} therefore ends in the "no clip" message, not in an error.
    const fw::Json* recordings = answer.is_object() && answer.contains("recordings") ? &answer["recordings"] : nullptr;
    const std::vector<CrmCallClip> clips =
        recordings ? CrmCallClip::listFromJson(*recordings) : std::vector<CrmCallClip>();
    if (clips.empty()) {
      self->loading_ = false;
      self->noClip_ = true;
      self->refresh();
      co_return;
    }
    const CrmCallClip clip = clips.front();
    const fw::HttpResponse audio = co_await fetch(client, clip.path());
    if (!alive) co_return;
    const std::string folder = container.read(pickedImagesFolderProvider);
    fw::OwnerOnlyFiles::createDirectories(folder);
    // Assigned before the write, so a write that fails halfway still leaves a name to clean up.
    written = folder + "/crm_clip_" + clip_file::safeSegment(clip.id) + ".m4a";
    clip_file::writeOwned(written, audio.body);
    // From here the destructor can delete the file if the control goes during playback.
    self->file_ = written;
    self->loading_ = false;
    self->noClip_ = false;
    self->playing_ = true;
    self->refresh();
    if (!self->player_) self->player_ = container.read(crmClipPlayerProvider)();
    co_await self->player_->play(written);
    // The control may be gone: only the local copy of the path is used first.
    std::string done = written;
    // Works on a copy because removeFile clears its argument, and written is still needed for the
    // comparison below.
    removeFile(done);
    if (!alive) co_return;
    if (self->file_ == written) self->file_.clear();
    self->playing_ = false;
    self->refresh();
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  logUnlessCancelled(kLogPrefix, "the clip did not play", failure);
  removeFile(written);
  if (!alive) co_return;
  if (!self->file_.empty() && self->file_ == written) self->file_.clear();
  self->loading_ = false;
  self->playing_ = false;
  self->error_ = failureText(self->language_, failure, "crmClipFail");
  self->refresh();
}

}  // namespace app
