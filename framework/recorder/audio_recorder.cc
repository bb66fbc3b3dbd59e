/*
 * Forwards recording operations to a platform object under the recorder's own id, creating the
 * platform's side on first use. The operations await ensureCreated before their own platform call,
 * while subscriptions go straight to the platform. The platform is either passed in or taken from
 * the single installed instance.
 */
#include "recorder/audio_recorder.h"

#include <glib.h>

namespace fw {

namespace {
std::unique_ptr<RecorderPlatform>& installed() {
  static std::unique_ptr<RecorderPlatform> platform;
  return platform;
}

RecorderPlatform& installedOrThrow() {
  auto& platform = installed();
  if (!platform) throw RecorderPlatformError("record", "No recorder is installed.");
  return *platform;
}

std::string randomId() {
  gchar* uuid = g_uuid_string_random();
  std::string id(uuid);
  g_free(uuid);
  return id;
}
}  // namespace

RecorderPlatform* RecorderPlatform::instance() { return installed().get(); }

// Installing another instance destroys the previous one; recorders keep a plain reference to their
// platform, so none may still be using it.
void RecorderPlatform::setInstance(std::unique_ptr<RecorderPlatform> platform) { installed() = std::move(platform); }

AudioRecorder::AudioRecorder() : AudioRecorder(installedOrThrow()) {}

AudioRecorder::AudioRecorder(RecorderPlatform& platform) : platform_(platform), id_(randomId()) {}

Task<void> AudioRecorder::ensureCreated() {
  if (created_) co_return;
  auto creating = platform_.create(id_);
  co_await creating;
  // Set only after the creation succeeded, so a failed one is tried again by the next operation.
  created_ = true;
}

Task<void> AudioRecorder::start(RecordConfig config, std::string path) {
  auto creating = ensureCreated();
  co_await creating;
  auto starting = platform_.start(id_, config, std::move(path));
  co_await starting;
}

Task<std::optional<std::string>> AudioRecorder::stop() {
  auto creating = ensureCreated();
  co_await creating;
  auto stopping = platform_.stop(id_);
  co_return co_await stopping;
}

Task<bool> AudioRecorder::isRecording() {
  auto creating = ensureCreated();
  co_await creating;
  auto asking = platform_.isRecording(id_);
  co_return co_await asking;
}

Task<bool> AudioRecorder::hasPermission(bool request) {
  auto creating = ensureCreated();
  co_await creating;
  auto asking = platform_.hasPermission(id_, request);
  co_return co_await asking;
}

Task<void> AudioRecorder::dispose() {
  if (!created_) co_return;
  // Cleared before the wait, so a second dispose returns at once; an operation after that creates
  // the recorder anew under the same id.
  created_ = false;
  auto disposing = platform_.dispose(id_);
  co_await disposing;
}

// Does not create the recorder, so an operation must have done so first; the platform throws for
// an id it does not know.
Subscription AudioRecorder::onStateChanged(std::function<void(const RecordState&)> listener) {
  return platform_.onStateChanged(id_).subscribe(std::move(listener));
}

Subscription AudioRecorder::onStopped(std::function<void(const StopNotice&)> listener) {
  return platform_.onStopped(id_).subscribe(std::move(listener));
}

}  // namespace fw
