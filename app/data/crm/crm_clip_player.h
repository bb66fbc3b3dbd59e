#pragma once

#include <async/completer.h>
#include <async/task.h>
#include <http/http_client.h>
#include <state/provider.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace app {

class ClipPlayer;

// Plays one downloaded call recording at a time.
class CrmClipPlayer {
 public:
  virtual ~CrmClipPlayer() = default;
  // Completes when the playback has ended or was stopped; fails when the player cannot
  // be started.
  virtual fw::Task<void> play(std::string path) = 0;
  // Ends the playback, if any.
  virtual void stop() = 0;
  // Ends the playback and lets go of the player program.
  virtual void dispose() = 0;
};

// The desktop's player program ("ffplay -nodisp -autoexit -loglevel quiet <path>", found
// on the search path, no shell). A play waits for the program to exit; stop and dispose
// kill it. A play still waiting when the player is disposed or goes completes at once.
class FileClipPlayer : public CrmClipPlayer {
 public:
  explicit FileClipPlayer(std::string program = "ffplay");
  ~FileClipPlayer() override;

  fw::Task<void> play(std::string path) override;
  void stop() override;
  void dispose() override;
  bool playing() const;

 private:
  void releaseWaiters();

  std::unique_ptr<ClipPlayer> player_;
  std::vector<fw::Completer<void>> waiting_;
};

using CrmClipPlayerFactory = std::function<std::unique_ptr<CrmClipPlayer>()>;

// Makes the player of a clip control (a test puts another in its place).
extern const fw::Provider<CrmClipPlayerFactory> crmClipPlayerProvider;

// The HTTP client of the shared API client (base path, bearer token, one refresh on a
// 401), following a new API client.
extern const fw::Provider<std::shared_ptr<fw::HttpClient>> crmClipDioProvider;

}  // namespace app
