/*
 * Runs a polling loop that turns queued server jobs into prints. The timer spawns tick(), which
 * lets one pass run at a time and swallows its failures; pass() first resends a held report, then
 * goes through claim(), printJob() and send(). printJob() turns failures into a Report instead of
 * throwing, so a claimed job still gets a report. unsent_ carries a report from one pass to the
 * next, and cancellable_ joins the HTTP requests to stop().
 */
#include "features/printing/desktop_print_agent.h"

#include <async/spawn.h>
#include <engine/channel_error.h>
#include <glib.h>
#include <http/http_client.h>
#include <http/http_exception.h>
#include <json/json_members.h>
#include <log/debug_log.h>

#include <nlohmann/json.hpp>

#include "base/api/answer_json.h"
#include "base/api/api_failure.h"
#include "base/api/failure_kind.h"
#include "base/api/record_route.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "print agent: ";

constexpr glong kMaxErrorCharacters = 280;

// The first 280 characters (not bytes) of a failure's text.
std::string cutText(const std::string& text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    // Invalid bytes are replaced first, as the character functions below need valid UTF-8; the
    // repaired text passes the check, so this recurses once.
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string out = cutText(valid);
    g_free(valid);
    return out;
  }
  if (g_utf8_strlen(text.data(), static_cast<gssize>(text.size())) <= kMaxErrorCharacters) return text;
  // Steps by characters, so no character is split: 300 two-byte characters are cut to 280, which
  // is 560 bytes.
  const char* end = g_utf8_offset_to_pointer(text.data(), kMaxErrorCharacters);
  return std::string(text.data(), end);
}

std::string failureText(std::exception_ptr failure) {
  if (const auto http = failureAs<fw::HttpException>(failure)) return ApiFailure::fromHttpError(*http).text();
  if (const auto channel = failureAs<engine::ChannelError>(failure))
    return channel->message().empty() ? channel->code() : channel->message();
  return classifyFailure(failure).text;
}

std::string jobPath(const std::string& id, const char* tail) { return requestPath("/print-jobs/", id, tail); }

// Clears the busy flag however the pass ends.
struct BusyGuard {
  bool& busy;
  ~BusyGuard() { busy = false; }
};

}  // namespace

DesktopPrintAgent::DesktopPrintAgent(std::shared_ptr<fw::HttpClient> client, std::string orgId,
                                     std::shared_ptr<const fw::PrintingClient> printing, std::string deviceName,
                                     std::chrono::milliseconds interval)
    : client_(std::move(client)),
      orgId_(std::move(orgId)),
      printing_(std::move(printing)),
      deviceName_(std::move(deviceName)),
      interval_(interval) {}

void DesktopPrintAgent::start() {
  if (timer_.active()) return;
  // The timer is a member, so a strong pointer in its callback would form a cycle that keeps the
  // agent alive.
  std::weak_ptr<DesktopPrintAgent> weak = weak_from_this();
  timer_ = fw::Timer::periodic(interval_, [weak] {
    if (auto agent = weak.lock()) fw::spawn(agent->tick(), kLogPrefix);
  });
}

void DesktopPrintAgent::stop() {
  timer_.cancel();
  // A fresh cancellable is in place before the old one fires: requests in flight end, and those
  // made after a restart do not start cancelled.
  std::exchange(cancellable_, Gio::Cancellable::create())->cancel();
}

fw::Task<void> DesktopPrintAgent::tick() {
  if (busy_) co_return;
  busy_ = true;
  // Declared before the guard and so destroyed after it: the guard still writes to busy_ when the
  // last outside owner has gone.
  auto self = shared_from_this();
  BusyGuard guard{busy_};
  try {
    auto passing = pass();
    co_await std::move(passing);
  } catch (...) {
    // Nothing of a pass reaches the timer: the next tick simply tries again.
    logUnlessCancelled(kLogPrefix, "the pass failed", std::current_exception());
  }
}

fw::Task<void> DesktopPrintAgent::pass() {
  if (unsent_) {
    // The last report of a print did not get through: it goes first, and no new job is
    // taken while the server does not know how the last one ended.
    auto resending = send(*unsent_);
    co_await std::move(resending);
    // Reached when the send succeeded; if it throws, unsent_ stays and the next pass tries again.
    unsent_.reset();
  }
  auto claiming = claim();
  auto job = co_await std::move(claiming);
  if (!job) co_return;
  auto printing = printJob(std::move(*job));
  Report report = co_await std::move(printing);
  std::exception_ptr reportFailure;
  try {
    auto sending = send(report);
    co_await std::move(sending);
  } catch (...) {
    reportFailure = std::current_exception();
    logUnlessCancelled(kLogPrefix, "the report of job " + report.jobId + " was not sent", reportFailure);
  }
  if (!reportFailure) co_return;
  // This includes a refused job, with printed true and ok false. The next pass sends the held
  // report before it claims anything.
  if (report.printed) {
    unsent_ = std::move(report);
    co_return;
  }
  // A failure that could not be reported is dropped; the server hands the job on.
}

fw::Task<std::optional<DesktopPrintAgent::Job>> DesktopPrintAgent::claim() {
  fw::Json body = fw::Json::object();
  body["orgId"] = orgId_;
  body["printer"] = deviceName_;
  auto claiming = client_->fetch(
      fw::HttpRequest::post("/print-jobs/claim", fw::HttpBody::json(body)).withCancellable(cancellable_));
  fw::HttpResponse response = co_await std::move(claiming);
  if (response.status != 200) co_return std::nullopt;
  const fw::Json answer = answerJsonOrNull(response);
  const fw::Json* job = fw::json::objectMember(answer, "job");
  if (!job) co_return std::nullopt;
  // A missing member reads as "null", as the server's own text form of it does.
  co_return Job{fw::json::text(*job, "id", "null"), fw::json::text(*job, "title", "null")};
}

fw::Task<DesktopPrintAgent::Report> DesktopPrintAgent::printJob(Job job) {
  Report report;
  report.jobId = job.id;
  std::exception_ptr failure;
  try {
    auto downloading = client_->fetch(fw::HttpRequest::get(jobPath(job.id, "/pdf")).withCancellable(cancellable_));
    fw::HttpResponse document = co_await std::move(downloading);
    if (document.body.empty()) throw std::runtime_error("The print job's document is empty");
    auto listing = printing_->listPrinters();
    auto printers = co_await std::move(listing);
    if (printers.empty()) throw std::runtime_error(kNoPrinter);
    // The first printer is the fallback: with A and B where B is the default, B is taken; with no
    // default, A. The pointer stays valid because printers is not changed while it is used.
    const fw::PrintingClient::Printer* chosen = &printers.front();
    for (const auto& printer : printers) {
      if (printer.isDefault) {
        chosen = &printer;
        break;
      }
    }
    auto printingOn = printOn(chosen->name, std::move(document.body), report, job);
    co_await std::move(printingOn);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    report.ok = false;
    report.error = cutText(failureText(failure));
    logUnlessCancelled(kLogPrefix, "job " + job.id + " was not printed", failure);
  }
  co_return report;
}

fw::Task<void> DesktopPrintAgent::printOn(const std::string& printer, std::string pdf, Report& report, const Job& job) {
  auto printingPdf = printing_->directPrintPdf(printer, std::move(pdf), job.title);
  const bool taken = co_await std::move(printingPdf);
  // Set once the platform has answered, whether it took the job or not. If the await throws,
  // printed stays false and an undelivered report is dropped.
  report.printed = true;
  report.ok = taken;
  if (!taken) report.error = kRefused;
}

// Takes a copy, so the caller's report is still there to be held in unsent_ when the request
// fails.
fw::Task<void> DesktopPrintAgent::send(Report report) {
  fw::Json body = fw::Json::object();
  body["ok"] = report.ok;
  if (!report.ok) body["error"] = report.error.value_or("");
  auto sending = client_->fetch(
      fw::HttpRequest::post(jobPath(report.jobId, "/done"), fw::HttpBody::json(body)).withCancellable(cancellable_));
  co_await std::move(sending);
}

}  // namespace app
