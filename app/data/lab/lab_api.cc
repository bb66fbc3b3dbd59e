/*
 * Sends the lab and plant quality requests and turns their JSON answers into typed results. A
 * method assembles a Call with get or post, then hands it to guarded together with a reader for
 * the answer; guarded awaits the request, runs the reader and converts failures. The object holds
 * only the API client and an optional organisation, neither of which changes after construction,
 * so calls do not depend on one another's order.
 */
#include "data/lab/lab_api.h"

#include <async/cancelled_error.h>
#include <glibmm/datetime.h>
#include <json/format_error.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <text/trimmed_text.h>

#include <exception>

#include <nlohmann/json.hpp>

#include "base/api/kavri_api.h"
#include "data/concrete/domain/iso_instant.h"
#include "data/lab/lab_failure.h"
#include "data/wire/api_call.h"

namespace app {

namespace {

using Call = wire::ApiCall;

// The request and the reading of its answer; every failure but a cancellation comes out
// as LabFailure::from of it.
template <class R, class Read>
fw::Task<R> guarded(std::shared_ptr<KavriApi> api, Call call, Read read, fw::Cancellable cancellable) {
  // Holds the failure beyond its handler, so that the conversion to LabFailure happens in one
  // place below.
  std::exception_ptr failure;
  try {
    fw::Task<fw::Json> asking = wire::callJson(std::move(api), std::move(call), std::move(cancellable));
    const fw::Json answer = co_await std::move(asking);
    if constexpr (std::is_void_v<R>) {
      co_return;
    } else {
      // The reader runs inside the try block, so an answer it rejects also ends as a LabFailure. A
      // FormatError becomes one with neither status nor message, since it says nothing about the
      // server.
      co_return read(answer);
    }
  } catch (const fw::CancelledError&) {
    // Has to come before the general handler, which would otherwise turn a cancellation into an
    // empty LabFailure and make it look like an error.
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  throw LabFailure::from(failure);
}

// Fills the reader's place for guarded<void>, which discards the answer and never calls it.
struct NoReading {
  void operator()(const fw::Json&) const {}
};

Call get(std::vector<std::string> pieces, fw::QueryParameters query = {}) {
  return {"GET", std::move(pieces), std::move(query), std::nullopt, std::nullopt};
}

// Serves every request with a body, so the method is a parameter: PATCH and PUT pass through here
// too. The idempotency key starts empty; createSample and recordOutcome set it afterwards.
Call post(std::string method, std::vector<std::string> pieces, fw::Json body) {
  return {std::move(method), std::move(pieces), {}, std::move(body), std::nullopt};
}

}  // namespace

// With 50 samples read, a missing or null total gives 50, 12.7 gives 12 and the text "12" throws.
// A number that yields no integer throws as well, instead of falling back to the count.
std::int64_t labSamplesTotal(const fw::Json& answer, std::size_t count) {
  const fw::Json* total = answer.is_object() ? fw::json::anyMember(answer, "total") : nullptr;
  if (!total || total->is_null()) return static_cast<std::int64_t>(count);
  if (!total->is_number()) throw fw::FormatError("total is not a number");
  const std::optional<std::int64_t> whole = fw::json::truncatedIntegerOf(total);
  if (!whole) throw fw::FormatError("total is not a whole number");
  return *whole;
}

LabApi::LabApi(std::shared_ptr<KavriApi> api, std::optional<std::string> orgId)
    : api_(std::move(api)), orgId_(std::move(orgId)) {}

// Returns a fresh list that callers extend with their own parameters; without an organisation it
// is empty. Requests addressed by an id do not use it.
fw::QueryParameters LabApi::org() const {
  fw::QueryParameters query;
  if (orgId_) query.emplace_back("orgId", *orgId_);
  return query;
}

fw::Task<DueList> LabApi::due(std::string day, fw::Cancellable cancellable) {
  fw::QueryParameters query = org();
  query.emplace_back("date", std::move(day));
  return guarded<DueList>(api_, get({"/lab/due"}, std::move(query)), &DueList::fromJson, std::move(cancellable));
}

fw::Task<LabSamplesPage> LabApi::samples(std::string from, std::string to, fw::Cancellable cancellable) {
  fw::QueryParameters query = org();
  query.emplace_back("from", std::move(from));
  query.emplace_back("to", std::move(to));
  query.emplace_back("limit", "50");
  auto read = [](const fw::Json& answer) {
    LabSamplesPage page;
    for (const fw::Json& sample : fw::json::listOfObjects(answer, "samples"))
      page.samples.push_back(LabSample::fromJson(sample));
    // Follows the loop because the number of samples read is the fallback. The total may exceed
    // the page's size, as the request asks for at most 50.
    page.total = labSamplesTotal(answer, page.samples.size());
    return page;
  };
  return guarded<LabSamplesPage>(api_, get({"/lab/samples"}, std::move(query)), read, std::move(cancellable));
}

fw::Task<SampleDetail> LabApi::sample(std::string id, fw::Cancellable cancellable) {
  return guarded<SampleDetail>(api_, get({"/lab/samples/", std::move(id)}), &SampleDetail::fromJson,
                               std::move(cancellable));
}

fw::Task<SampleDetail> LabApi::createSample(SampleDraft draft, fw::Cancellable cancellable) {
  fw::Json body = draft.toJson();
  // Written after the draft's own members, so the client's organisation wins if the draft has set
  // the same member.
  if (orgId_) body["orgId"] = *orgId_;
  Call call = post("POST", {"/lab/samples"}, std::move(body));
  // The id is copied, so it has to stay the same across attempts of one draft for the key to
  // match.
  call.idempotencyKey = draft.id;
  return guarded<SampleDetail>(api_, std::move(call), &SampleDetail::fromJson, std::move(cancellable));
}

// Mass comes before strength in the parameters but after it in the body; both are optional
// doubles, so swapped arguments would compile unnoticed. The test time is taken from this device's
// clock at each call, so a repeated call sends a later time.
fw::Task<SpecimenResult> LabApi::recordSpecimen(std::string specimenId, std::optional<std::int64_t> expectedVersion,
                                                std::optional<double> loadKn, std::optional<double> massKg,
                                                std::optional<double> strengthMpa, fw::Cancellable cancellable) {
  fw::Json body = fw::Json::object();
  body["testedAt"] = isoUtcInstant(Glib::DateTime::create_now_utc());
  if (loadKn) body["loadKn"] = *loadKn;
  if (strengthMpa) body["strengthMpa"] = *strengthMpa;
  if (massKg) body["massKg"] = *massKg;
  if (expectedVersion) body["expectedVersion"] = *expectedVersion;
  return guarded<SpecimenResult>(api_, post("PATCH", {"/lab/specimens/", std::move(specimenId)}, std::move(body)),
                                 &SpecimenResult::fromJson, std::move(cancellable));
}

fw::Task<TripReleaseResult> LabApi::releaseTrip(std::string tripId, bool hold, std::optional<std::string> reason,
                                                fw::Cancellable cancellable) {
  fw::Json body = fw::Json::object();
  body["status"] = hold ? "held" : "released";
  // A missing reason and one of blanks both end as "" and are left out, even for a hold: "  "
  // sends only the status.
  const std::string trimmed = reason ? fw::trimmedText(*reason) : std::string();
  if (!trimmed.empty()) body["reason"] = trimmed;
  return guarded<TripReleaseResult>(api_,
                                    post("POST", {"/concrete-trips/", std::move(tripId), "/release"}, std::move(body)),
                                    &TripReleaseResult::fromJson, std::move(cancellable));
}

fw::Task<void> LabApi::confirmTrip(std::string tripId, std::optional<std::string> notes, std::string overrideReason,
                                   double deliveredVolumeM3, fw::Cancellable cancellable) {
  fw::Json body = fw::Json::object();
  body["deliveredVolumeM3"] = deliveredVolumeM3;
  const std::string trimmedNotes = notes ? fw::trimmedText(*notes) : std::string();
  if (!trimmedNotes.empty()) body["notes"] = trimmedNotes;
  // Unlike the notes, this member is sent even when trimming leaves nothing.
  body["timeLimitOverrideReason"] = fw::trimmedText(overrideReason);
  return guarded<void>(api_, post("POST", {"/concrete-trips/", std::move(tripId), "/confirm"}, std::move(body)),
                       NoReading(), std::move(cancellable));
}

fw::Task<OutcomeResult> LabApi::recordOutcome(std::string tripId, OutcomeDraft draft, std::string idempotencyKey,
                                              fw::Cancellable cancellable) {
  Call call = post("POST", {"/concrete-trips/", std::move(tripId), "/outcome"}, draft.toJson());
  // The key comes from the caller because it has to outlive this call; one made here would differ
  // on each try.
  call.idempotencyKey = std::move(idempotencyKey);
  return guarded<OutcomeResult>(api_, std::move(call), &OutcomeResult::fromJson, std::move(cancellable));
}

fw::Task<BatchRecord> LabApi::batchRecord(std::string tripId, fw::Cancellable cancellable) {
  return guarded<BatchRecord>(api_, get({"/concrete-trips/", std::move(tripId), "/batch-record"}),
                              &BatchRecord::fromJson, std::move(cancellable));
}

fw::Task<BatchRecord> LabApi::saveBatchWeights(std::string tripId, std::vector<BatchWeightLine> lines,
                                               fw::Cancellable cancellable) {
  fw::Json body = fw::Json::object();
  body["source"] = "manual";
  body["lines"] = fw::Json::array();
  for (const BatchWeightLine& line : lines) body["lines"].push_back(line.toJson());
  return guarded<BatchRecord>(api_,
                              post("PUT", {"/concrete-trips/", std::move(tripId), "/batch-weights"}, std::move(body)),
                              &BatchRecord::fromJson, std::move(cancellable));
}

fw::Task<PlantQualityStatus> LabApi::qualityStatus(fw::Cancellable cancellable) {
  return guarded<PlantQualityStatus>(api_, get({"/production/quality-status"}, org()), &PlantQualityStatus::fromJson,
                                     std::move(cancellable));
}

}  // namespace app
