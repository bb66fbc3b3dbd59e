#include "data/fixes/gps_uploader.h"

#include <async/cancelled_error.h>
#include <http/http_body.h>
#include <http/http_request.h>
#include <http/http_response.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <utility>

#include "base/api/kavri_api.h"
#include "data/fixes/native_fix.h"

namespace app {

namespace {

std::int64_t systemNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::chrono::system_clock::time_point timeOf(std::int64_t epochMs) {
  return std::chrono::system_clock::time_point(std::chrono::milliseconds(epochMs));
}

RandomDraw ownDraw() {
  auto engine = std::make_shared<std::mt19937_64>();
  return [engine](std::int64_t upper) { return std::uniform_int_distribution<std::int64_t>(0, upper)(*engine); };
}

bool countsAsAccepted(const fw::Json& answer) { return fw::json::flagNotFalse(answer, "accepted"); }

bool isRefusal(int status) { return status == 401 || status == 403 || status == 409; }

}  // namespace

std::vector<std::int64_t> fixTimesOf(const std::vector<PendingFix>& fixes) {
  std::vector<std::int64_t> times;
  times.reserve(fixes.size());
  for (const auto& fix : fixes) times.push_back(fix.fixAt);
  return times;
}

std::shared_ptr<GpsUploader> GpsUploader::create(std::shared_ptr<FixQueue> queue, std::shared_ptr<KavriApi> api,
                                                 Clock now, RandomDraw random) {
  return std::shared_ptr<GpsUploader>(
      new GpsUploader(std::move(queue), std::move(api), std::move(now), std::move(random)));
}

GpsUploader::GpsUploader(std::shared_ptr<FixQueue> queue, std::shared_ptr<KavriApi> api, Clock now, RandomDraw random)
    : queue_(std::move(queue)),
      api_(std::move(api)),
      now_(now ? std::move(now) : Clock(systemNowMs)),
      random_(random ? std::move(random) : ownDraw()) {}

fw::Task<int> GpsUploader::enqueue(std::vector<PendingFix> fixes) {
  auto self = shared_from_this();
  const std::int64_t cutOff = now_() - kMaxAgeMs;
  std::vector<PendingFix> kept;
  for (auto& fix : fixes)
    if (fix.fixAt >= cutOff) kept.push_back(std::move(fix));
  auto adding = self->queue_->add(std::move(kept));
  const int added = co_await adding;
  auto trimming = self->queue_->trimTo(kMaxQueued);
  co_await trimming;
  co_return added;
}

fw::Task<UploadOutcome> GpsUploader::flush(bool force, std::string orgId) {
  auto self = shared_from_this();
  if (self->inProgress_) {
    auto shared = *self->inProgress_;
    auto waiting = shared.wait();
    co_return co_await waiting;
  }
  if (!force && self->retryAt_ && self->now_() < *self->retryAt_) {
    auto counting = self->queue_->count();
    UploadOutcome skipped;
    skipped.error = "backoff";
    skipped.remaining = co_await counting;
    co_return skipped;
  }
  // Whatever ends this flush (its outcome, a failure, or this task being destroyed on the
  // way) ends it for the callers who share it, so that a later flush is not held up.
  struct InProgress {
    std::shared_ptr<GpsUploader> uploader;
    fw::Completer<UploadOutcome> done;
    ~InProgress() {
      uploader->inProgress_.reset();
      if (!done.isCompleted()) done.fail(std::make_exception_ptr(fw::CancelledError()));
    }
  } shared{self, {}};
  self->inProgress_ = shared.done;
  std::optional<UploadOutcome> outcome;
  std::exception_ptr failure;
  try {
    auto flushing = flushProper(self, std::move(orgId));
    outcome = co_await flushing;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    shared.done.fail(failure);
    std::rethrow_exception(failure);
  }
  shared.done.complete(*outcome);
  co_return *outcome;
}

void GpsUploader::settled() {
  attempt_ = 0;
  retryAt_.reset();
}

fw::Task<UploadOutcome> GpsUploader::flushProper(std::shared_ptr<GpsUploader> self, std::string orgId) {
  auto dropping = self->queue_->dropOlderThan(self->now_() - kMaxAgeMs);
  co_await dropping;
  UploadOutcome totals;
  for (;;) {
    auto taking = self->queue_->oldest(kBatchSize);
    std::vector<PendingFix> batch = co_await taking;
    if (batch.empty()) break;
    auto sending = self->legacy_ ? sendLegacy(self, orgId, std::move(batch)) : sendBatch(self, orgId, std::move(batch));
    const UploadOutcome step = co_await sending;
    totals.accepted += step.accepted;
    totals.handled += step.handled;
    totals.paused = totals.paused || step.paused;
    if (step.refusedStatus || step.error) {
      totals.refusedStatus = step.refusedStatus;
      totals.error = step.error;
      auto counting = self->queue_->count();
      totals.remaining = co_await counting;
      co_return totals;
    }
    if (step.handled == 0) break;
  }
  self->settled();
  auto counting = self->queue_->count();
  totals.remaining = co_await counting;
  co_return totals;
}

fw::Json GpsUploader::stamped(const PendingFix& fix) const {
  if (offsetMs_ == 0) return fix.payload;
  fw::Json copy = fix.payload;
  copy["fixAt"] = isoUtcMillis(fix.fixAt - offsetMs_);
  return copy;
}

fw::Task<UploadOutcome> GpsUploader::sendBatch(std::shared_ptr<GpsUploader> self, std::string orgId,
                                               std::vector<PendingFix> batch) {
  fw::Json fixes = fw::Json::array();
  for (const auto& fix : batch) fixes.push_back(self->stamped(fix));
  fw::Json body = fw::Json::object();
  body["orgId"] = orgId;
  body["fixes"] = std::move(fixes);
  std::optional<fw::HttpResponse> response;
  std::optional<fw::HttpException> failure;
  try {
    auto posting = self->api_->client().fetch(fw::HttpRequest::post(kBatchPath, fw::HttpBody::json(body)));
    response = co_await posting;
  } catch (const fw::HttpException& e) {
    failure = e;
  }
  if (failure) {
    if (failure->statusCode() == 404) {
      self->legacy_ = true;
      auto oneByOne = sendLegacy(self, orgId, std::move(batch));
      co_return co_await oneByOne;
    }
    auto handling = onError(self, *failure, std::move(batch));
    co_return co_await handling;
  }

  const fw::Json answer = response->json();
  const int size = static_cast<int>(batch.size());
  const fw::Json rejected =
      fw::json::hasList(answer, "rejected") ? *fw::json::member(answer, "rejected") : fw::Json::array();
  UploadOutcome outcome;
  outcome.accepted = size - static_cast<int>(rejected.size());
  if (auto accepted = fw::json::optionalNumber(answer, "accepted")) outcome.accepted = static_cast<int>(*accepted);
  std::vector<PendingFix> inFuture;
  std::set<std::int64_t> disabled;
  for (const auto& entry : fw::json::objectsOf(&rejected)) {
    const fw::Json* index = fw::json::member(entry, "index");
    if (!index || !index->is_number_integer()) continue;  // a position, never a text or a real
    const auto i = fw::json::integerOf(index).value_or(-1);
    if (i < 0 || i >= size) continue;
    const auto reason = fw::json::optionalString(entry, "reason");
    if (reason == "in_future") inFuture.push_back(batch[static_cast<std::size_t>(i)]);
    if (reason == "tracking_disabled") disabled.insert(i);
  }
  auto removing = self->queue_->remove(fixTimesOf(batch));
  co_await removing;
  if (!inFuture.empty()) {
    auto restamping = restamp(self, std::move(inFuture), response->headers.get("date"));
    co_await restamping;
  }
  self->settled();
  outcome.handled = size;
  outcome.paused = !disabled.empty() && static_cast<int>(disabled.size()) == size;
  co_return outcome;
}

fw::Task<void> GpsUploader::restamp(std::shared_ptr<GpsUploader> self, std::vector<PendingFix> fixes,
                                    std::optional<std::string> date) {
  if (!date) co_return;
  const auto server = parseHttpDate(*date);
  if (!server || self->offsetMs_ != 0) co_return;
  const std::int64_t serverMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(server->time_since_epoch()).count();
  const std::int64_t offset = self->now_() - serverMs;
  if (offset <= 0) co_return;
  self->offsetMs_ = offset;
  auto adding = self->queue_->add(std::move(fixes));
  co_await adding;
}

fw::Task<bool> GpsUploader::postOne(std::shared_ptr<GpsUploader> self, std::string orgId, fw::Json payload) {
  fw::Json body = fw::Json::object();
  body["orgId"] = orgId;
  for (auto it = payload.begin(); it != payload.end(); ++it) body[it.key()] = it.value();
  auto posting = self->api_->client().fetch(fw::HttpRequest::post(kOnePath, fw::HttpBody::json(body)));
  const fw::HttpResponse response = co_await posting;
  co_return countsAsAccepted(response.json());
}

fw::Task<UploadOutcome> GpsUploader::sendLegacy(std::shared_ptr<GpsUploader> self, std::string orgId,
                                                std::vector<PendingFix> batch) {
  UploadOutcome outcome;
  for (const auto& fix : batch) {
    std::optional<fw::HttpException> failure;
    try {
      auto posting = postOne(self, orgId, fix.payload);
      if (co_await posting)
        ++outcome.accepted;
      else
        outcome.paused = true;
    } catch (const fw::HttpException& e) {
      failure = e;
    }
    if (failure && failure->statusCode() == 400) {
      const bool recent = self->now_() - fix.fixAt <= kServerTimeLimitMs;
      failure.reset();
      if (recent) {
        fw::Json withoutTime = fix.payload;
        withoutTime.erase("fixAt");
        try {
          auto again = postOne(self, orgId, std::move(withoutTime));
          if (co_await again) ++outcome.accepted;
        } catch (const fw::HttpException& e) {
          if (e.statusCode() != 400) failure = e;
        }
      }
    }
    if (failure) {
      auto handling = onError(self, *failure, {fix});
      const UploadOutcome failed = co_await handling;
      outcome.refusedStatus = failed.refusedStatus;
      outcome.error = failed.error;
      outcome.paused = false;
      outcome.remaining = 0;
      co_return outcome;
    }
    auto removing = self->queue_->remove({fix.fixAt});
    co_await removing;
    ++outcome.handled;
  }
  self->settled();
  co_return outcome;
}

fw::Task<UploadOutcome> GpsUploader::onError(std::shared_ptr<GpsUploader> self, fw::HttpException failure,
                                             std::vector<PendingFix> batch) {
  const std::optional<int> status = failure.statusCode();
  UploadOutcome outcome;
  if (status == 400 && !batch.empty()) {
    auto removing = self->queue_->remove(fixTimesOf(batch));
    co_await removing;
    outcome.handled = static_cast<int>(batch.size());
    co_return outcome;
  }
  if (status && isRefusal(*status)) {
    outcome.refusedStatus = status;
    co_return outcome;
  }
  ++self->attempt_;
  const std::int64_t now = self->now_();
  std::optional<std::string> retryAfter;
  if (const auto* answer = failure.response()) retryAfter = answer->headers.get("retry-after");
  auto delay = parseRetryAfter(retryAfter ? std::optional<std::string_view>(*retryAfter) : std::nullopt, timeOf(now));
  if (!delay)
    delay = fullJitterBackoff(self->attempt_, self->random_,
                              BackoffBounds{std::chrono::seconds(2), std::chrono::seconds(120)});
  self->retryAt_ = now + delay->count();
  outcome.error = status ? std::to_string(*status) : std::string("network");
  co_return outcome;
}

}  // namespace app
