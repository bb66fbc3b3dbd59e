#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/lab/lab_sample.h"
#include "json/json.h"

// The backend's verdict on a sample, the full view of one sample, the crushing list of a
// day and the answers to the lab's writes.
namespace app {

struct StrengthEvaluation {
  std::optional<double> fckCylinder;
  std::optional<double> fckCube;
  std::optional<double> mean28;
  std::optional<double> min28;

  static StrengthEvaluation fromJson(const fw::Json& value);
};

struct LabEvaluation {
  std::string freshConformity = "pending";
  std::vector<LabFailureField> freshFailures;
  StrengthEvaluation strength;

  static LabEvaluation fromJson(const fw::Json& value);
};

// The link from a lab result or a delivery outcome to a quality non-conformity.
struct NcRef {
  bool opened = false;
  std::optional<std::string> id;

  static NcRef fromJson(const fw::Json& value);
};

struct SampleDetail {
  LabSample sample;
  std::vector<FreshTest> freshTests;
  std::vector<Specimen> specimens;
  LabEvaluation evaluation;
  NcRef nc;

  static SampleDetail fromJson(const fw::Json& value);
};

// One specimen due for crushing, with the sample it was cast from.
struct DueEntry {
  Specimen specimen;
  std::string sampleNumber;
  std::optional<std::string> mixCode;
  std::optional<std::string> deliveryNoteNumber;
  bool overdue = false;

  static DueEntry fromJson(const fw::Json& value);
};

// The crushing list of one day, with the counts of specimens due at 7 days, at 28 days,
// at another age and overdue.
struct DueList {
  std::vector<DueEntry> due;
  std::int64_t d7 = 0;
  std::int64_t d28 = 0;
  std::int64_t other = 0;
  std::int64_t overdue = 0;

  static DueList fromJson(const fw::Json& value);
};

// Whether a load is held by quality, as a trip's batch record carries it.
struct TripReleaseState {
  std::optional<std::string> status;
  std::optional<std::string> mixStatus;
  bool held = false;
  std::optional<std::string> reason;

  static TripReleaseState fromJson(const fw::Json& value);
};

// The answer to a hold or a release.
struct TripReleaseResult {
  std::string tripId;

  static TripReleaseResult fromJson(const fw::Json& value);
};

// The answer to a recorded specimen result: the specimen after the write.
struct SpecimenResult {
  Specimen specimen;
  NcRef nc;

  static SpecimenResult fromJson(const fw::Json& value);
};

// The answer to a recorded delivery outcome.
struct OutcomeResult {
  NcRef nc;

  static OutcomeResult fromJson(const fw::Json& value);
};

}  // namespace app
