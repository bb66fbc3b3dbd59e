#include "data/calls/call_notice.h"

#include <async/completer.h>
#include <gst/gst.h>
#include <exception>

#include <array>
#include <utility>

#include "base/api/api_failure.h"

namespace app {

namespace {
constexpr const char* kLogPrefix = "calls: ";
}  // namespace

std::string callNoticeLang(const std::string& code) {
  const std::string lower = [&] {
    char* folded = g_ascii_strdown(code.c_str(), -1);
    std::string text = folded;
    g_free(folded);
    return text;
  }();
  for (const char* lang : {"fr", "ar", "en"}) {
    const std::string l = lang;
    if (lower == l || lower.starts_with(l + "-") || lower.starts_with(l + "_")) return l;
  }
  return "fr";
}

std::string callNoticeAsset(const std::string& lang) {
  return "assets/audio/call_notice_" + callNoticeLang(lang) + ".mp3";
}

namespace {

// playbin on the default output; the bus is watched on the main loop.
class PlaybinAudio : public NoticeAudio {
 public:
  PlaybinAudio() {
    if (!gst_is_initialized() && !gst_init_check(nullptr, nullptr, nullptr))
      throw std::runtime_error("GStreamer is not available");
    playbin_ = gst_element_factory_make("playbin", nullptr);
    if (!playbin_) throw std::runtime_error("GStreamer's playbin is not installed");
    gst_object_ref_sink(playbin_);
  }

  ~PlaybinAudio() override {
    if (watch_) g_source_remove(watch_);
    gst_element_set_state(playbin_, GST_STATE_NULL);
    gst_object_unref(playbin_);
  }

  void load(const std::string& path) override {
    if (!g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR)) throw std::runtime_error("no notice at " + path);
    char* uri = gst_filename_to_uri(path.c_str(), nullptr);
    if (!uri) throw std::runtime_error("no address for " + path);
    g_object_set(playbin_, "uri", uri, nullptr);
    g_free(uri);
  }

  void start(std::function<void()> ended) override {
    ended_ = std::move(ended);
    GstBus* bus = gst_element_get_bus(playbin_);
    watch_ = gst_bus_add_watch(bus, &PlaybinAudio::onBus, this);
    gst_object_unref(bus);
    if (gst_element_set_state(playbin_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) finish();
  }

  void stop() override { gst_element_set_state(playbin_, GST_STATE_NULL); }

 private:
  static gboolean onBus(GstBus*, GstMessage* message, gpointer data) {
    auto* self = static_cast<PlaybinAudio*>(data);
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) {
      self->watch_ = 0;
      self->finish();
      return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
  }

  void finish() {
    if (auto ended = std::exchange(ended_, nullptr)) ended();
  }

  GstElement* playbin_ = nullptr;
  guint watch_ = 0;
  std::function<void()> ended_;
};

}  // namespace

NoticeAudioFactory playbinNoticeAudio() {
  return [] { return std::make_unique<PlaybinAudio>(); };
}

// The current notice: its audio player and the end of its wait.
struct AssetCallNoticePlayer::Core {
  explicit Core(Options o) : options(std::move(o)) {}

  struct Playing {
    std::shared_ptr<NoticeAudio> audio;
    std::shared_ptr<fw::Completer<void>> done;
  };

  static void end(const std::shared_ptr<fw::Completer<void>>& done) {
    if (!done->isCompleted()) done->complete();
  }

  static fw::Task<void> play(std::shared_ptr<Core> core, std::string lang);
  static fw::Task<void> stop(std::shared_ptr<Core> core) {
    core->stopNow();
    co_return;
  }

  void stopNow() {
    std::optional<Playing> was = std::exchange(current, std::nullopt);
    if (!was) return;
    try {
      was->audio->stop();
    } catch (...) {
      logUnlessCancelled(kLogPrefix, "stop failed", std::current_exception());
      // Stopping never fails toward the call.
    }
    end(was->done);
  }

  Options options;
  std::optional<Playing> current;
};

fw::Task<void> AssetCallNoticePlayer::Core::play(std::shared_ptr<Core> core, std::string lang) {
  core->stopNow();
  Playing mine;
  mine.done = std::make_shared<fw::Completer<void>>();
  try {
    mine.audio = core->options.audio();
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "audio failed", std::current_exception());
    co_return;  // no audio player at all: the call goes on without its notice
  }
  core->current = mine;
  // The desktop has no audio attributes: nothing tags the player as speech.
  fw::Subscription deadline;
  try {
    mine.audio->load(core->options.dataDir + "/" + callNoticeAsset(lang));
    std::weak_ptr<fw::Completer<void>> done = mine.done;
    deadline = core->options.timers(kLongest, [done] {
      if (auto d = done.lock()) end(d);
    });
    mine.audio->start([done] {
      if (auto d = done.lock()) end(d);
    });
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "load failed", std::current_exception());
    end(mine.done);  // a missing or unreadable notice ends the wait at once
  }
  auto waiting = mine.done->wait();
  co_await waiting;
  deadline.cancel();
  if (core->current && core->current->audio == mine.audio) core->current.reset();
  mine.audio.reset();  // released; a release cannot fail here
}

AssetCallNoticePlayer::AssetCallNoticePlayer(Options options) : core_(std::make_shared<Core>(std::move(options))) {}

AssetCallNoticePlayer::~AssetCallNoticePlayer() { core_->stopNow(); }

fw::Task<void> AssetCallNoticePlayer::play(std::string lang) { return Core::play(core_, std::move(lang)); }

fw::Task<void> AssetCallNoticePlayer::stop() { return Core::stop(core_); }

bool AssetCallNoticePlayer::playing() const { return core_->current.has_value(); }

}  // namespace app
