#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>
#include <async/timer.h>
#include <channels/printing_client.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace fw {
class HttpClient;
}

namespace app {

// Makes this desktop a print station of its organisation: every few seconds it claims a
// print job queued on the server, downloads its PDF, prints it without a dialog on the
// computer's default printer (else the first one) and reports the outcome. It shows
// nothing and writes no log. Always owned by a shared_ptr: a pass keeps the agent alive
// until it ends.
class DesktopPrintAgent : public std::enable_shared_from_this<DesktopPrintAgent> {
 public:
  static constexpr std::chrono::milliseconds kInterval{4000};
  static constexpr const char* kNoPrinter = "No printer on this computer";
  static constexpr const char* kRefused = "The printer refused the job";

  DesktopPrintAgent(std::shared_ptr<fw::HttpClient> client, std::string orgId,
                    std::shared_ptr<const fw::PrintingClient> printing, std::string deviceName,
                    std::chrono::milliseconds interval = kInterval);

  // Starts the periodic pass unless it runs; the first pass comes one interval later.
  void start();
  // Ends the periodic pass and the requests of a pass in flight.
  void stop();
  bool running() const { return timer_.active(); }
  // One pass of claim, print and report; a pass that comes while another runs does
  // nothing. Never fails.
  fw::Task<void> tick();
  const std::string& orgId() const { return orgId_; }

 private:
  struct Job {
    std::string id;
    std::string title;
  };
  struct Report {
    std::string jobId;
    bool ok = false;
    std::optional<std::string> error;
    // The printer was asked: a report that does not get through is sent again rather
    // than lost, or the server would hand the job on and it would print twice.
    bool printed = false;
  };

  fw::Task<void> pass();
  fw::Task<std::optional<Job>> claim();
  fw::Task<Report> printJob(Job job);
  fw::Task<void> printOn(const std::string& printer, std::string pdf, Report& report, const Job& job);
  fw::Task<void> send(Report report);

  std::shared_ptr<fw::HttpClient> client_;
  std::string orgId_;
  std::shared_ptr<const fw::PrintingClient> printing_;
  std::string deviceName_;
  std::chrono::milliseconds interval_;
  fw::Timer timer_;
  fw::Cancellable cancellable_ = Gio::Cancellable::create();  // of the requests in flight, replaced by stop()
  bool busy_ = false;
  std::optional<Report> unsent_;
};

}  // namespace app
