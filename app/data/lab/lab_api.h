#pragma once

#include <async/task.h>
#include <http/http_request.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/lab/outcome_draft.h"
#include "data/lab/plant_quality_status.h"
#include "data/lab/sample_detail.h"
#include "data/lab/sample_draft.h"
#include "json/json.h"

namespace app {

class KavriApi;

// The recent samples and the server's count of them.
struct LabSamplesPage {
  std::vector<LabSample> samples;
  std::int64_t total = 0;
};

// The one REST client of the concrete lab and of plant quality, over the API client (its
// base address, token and refresh). Every operation fails only with LabFailure (see
// LabFailure::from) and never retries; a request cancelled through its cancellable ends
// with fw::CancelledError. Without an organisation, no "orgId" is sent at all.
class LabApi {
 public:
  LabApi(std::shared_ptr<KavriApi> api, std::optional<std::string> orgId);

  const std::optional<std::string>& orgId() const { return orgId_; }

  // GET /lab/due with "date" ("yyyy-MM-dd").
  fw::Task<DueList> due(std::string day, fw::Cancellable cancellable = {});
  // GET /lab/samples with "from", "to" and "limit" 50. The total is the answer's number
  // cut toward zero, the number of samples when it is absent or null; any other "total"
  // fails the call.
  fw::Task<LabSamplesPage> samples(std::string from, std::string to, fw::Cancellable cancellable = {});
  fw::Task<SampleDetail> sample(std::string id, fw::Cancellable cancellable = {});
  // POST /lab/samples: the draft's body with "orgId" last, the draft's id as its
  // "Idempotency-Key", so that every attempt of one form is one sample.
  fw::Task<SampleDetail> createSample(SampleDraft draft, fw::Cancellable cancellable = {});
  // PATCH /lab/specimens/{id}: "testedAt" (now, in UTC), then "loadKn", "strengthMpa",
  // "massKg" and "expectedVersion", each when given.
  fw::Task<SpecimenResult> recordSpecimen(std::string specimenId, std::optional<std::int64_t> expectedVersion,
                                          std::optional<double> loadKn, std::optional<double> massKg,
                                          std::optional<double> strengthMpa, fw::Cancellable cancellable = {});
  // POST /concrete-trips/{id}/release: "status" "held" or "released", and the trimmed
  // reason when not blank.
  fw::Task<TripReleaseResult> releaseTrip(std::string tripId, bool hold, std::optional<std::string> reason,
                                          fw::Cancellable cancellable = {});
  // POST /concrete-trips/{id}/confirm: "deliveredVolumeM3", "notes" (trimmed, when not
  // blank) and "timeLimitOverrideReason" (trimmed).
  fw::Task<void> confirmTrip(std::string tripId, std::optional<std::string> notes, std::string overrideReason,
                             double deliveredVolumeM3, fw::Cancellable cancellable = {});
  // POST /concrete-trips/{id}/outcome with the draft's body and `idempotencyKey`, which
  // the caller keeps for every try of one outcome, so a save whose answer was lost is not
  // recorded twice.
  fw::Task<OutcomeResult> recordOutcome(std::string tripId, OutcomeDraft draft, std::string idempotencyKey,
                                        fw::Cancellable cancellable = {});
  // GET /concrete-trips/{id}/batch-record: the answer object.
  fw::Task<fw::Json> batchRecord(std::string tripId, fw::Cancellable cancellable = {});
  // PUT /concrete-trips/{id}/batch-weights with {"source": "manual", "lines": lines}: the
  // answer object.
  fw::Task<fw::Json> saveBatchWeights(std::string tripId, fw::Json lines, fw::Cancellable cancellable = {});
  // GET /production/quality-status.
  fw::Task<PlantQualityStatus> qualityStatus(fw::Cancellable cancellable = {});

 private:
  fw::QueryParameters org() const;

  std::shared_ptr<KavriApi> api_;
  std::optional<std::string> orgId_;
};

// The total of a samples answer, as LabApi::samples reads it; throws fw::FormatError for
// a "total" that is neither a number, absent nor null.
std::int64_t labSamplesTotal(const fw::Json& answer, std::size_t count);

}  // namespace app
