// The lab's answers over any text: every record of the sample family, the plant quality
// status, the outcome state and the failure read from an answer never fail on content;
// and the lab's number reader and writer over the text itself.
#include <http/http_exception.h>
#include <json/json.h>

#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

#include "data/lab/lab_api.h"
#include "data/lab/lab_failure.h"
#include "data/lab/outcome_draft.h"
#include "data/lab/plant_quality_status.h"
#include "data/lab/qc_text.h"
#include "data/lab/sample_detail.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzzing::textOf(data, size);
  const std::optional<double> typed = app::qcParse(text);
  if (typed) (void)app::qcNum(*typed, 2);
  (void)app::qcReadable(std::string(text));
  const fw::Json answer = fw::Json::parse(text, nullptr, false);
  if (answer.is_discarded()) return 0;
  const app::PlantQualityStatus status = app::PlantQualityStatus::fromJson(answer);
  fuzzing::require(status.exceededCount() <= status.timeLimits.size(), "no more loads past their limit than loads");
  (void)app::SampleDetail::fromJson(answer);
  (void)app::DueList::fromJson(answer);
  (void)app::SpecimenResult::fromJson(answer);
  (void)app::OutcomeResult::fromJson(answer);
  (void)app::TripReleaseResult::fromJson(answer);
  (void)app::TripOutcomeState::fromJson(answer);
  for (const app::TimeLimitRow& row : status.timeLimits) (void)app::timeLimitColor(row.timeLimit);
  try {
    (void)app::labSamplesTotal(answer, 0);
  } catch (const std::exception&) {
    // a total that is not a number is refused, as the samples call refuses it
  }
  fw::HttpResponse response;
  response.status = 409;
  response.body = std::string(text);
  const fw::HttpException refusal(fw::HttpErrorKind::badResponse, "refused", fw::HttpRequest::get("/lab/due"),
                                  response);
  const app::LabFailure failure = app::LabFailure::from(std::make_exception_ptr(refusal));
  fuzzing::require(failure.status == 409, "a refusal keeps its status");
  (void)failure.text();
  return 0;
}
