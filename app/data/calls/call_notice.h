#pragma once

#include <async/task.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "data/sync/one_shot_timers.h"

namespace app {

// The notice language of a language or locale code: "fr", "ar" or "en" when the code,
// lower-cased, is that or begins with it and "-" or "_"; "fr" otherwise.
std::string callNoticeLang(const std::string& code);
// "assets/audio/call_notice_<lang>.mp3", under the bundle's data directory.
std::string callNoticeAsset(const std::string& lang);

// Plays the spoken notice of a recorded customer call. One player belongs to one call.
class CallNoticePlayer {
 public:
  virtual ~CallNoticePlayer() = default;
  // Plays the notice once; returns when it has ended, failed or played for 15 s. Never fails.
  virtual fw::Task<void> play(std::string lang) = 0;
  // Stops and lets go of a notice that is playing. Never fails.
  virtual fw::Task<void> stop() = 0;
};

// One audio player as the notice player drives it; destroying it releases it.
class NoticeAudio {
 public:
  virtual ~NoticeAudio() = default;
  // Loads the file; throws when it cannot be played.
  virtual void load(const std::string& path) = 0;
  // Starts playing; `ended` runs once, on the main loop, at the end or on a failure.
  virtual void start(std::function<void()> ended) = 0;
  virtual void stop() = 0;
};
using NoticeAudioFactory = std::function<std::unique_ptr<NoticeAudio>()>;

// Audio players over GStreamer's playbin, on the desktop's default output.
NoticeAudioFactory playbinNoticeAudio();

// The notice player over the bundle's notice files.
class AssetCallNoticePlayer : public CallNoticePlayer {
 public:
  struct Options {
    std::string dataDir;  // the bundle's data directory
    NoticeAudioFactory audio = playbinNoticeAudio();
    OneShotTimers timers = mainLoopTimers();
  };
  static constexpr std::chrono::seconds kLongest{15};

  explicit AssetCallNoticePlayer(Options options);
  ~AssetCallNoticePlayer() override;

  fw::Task<void> play(std::string lang) override;
  fw::Task<void> stop() override;

  // Whether a notice holds the player now.
  bool playing() const;

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

}  // namespace app
