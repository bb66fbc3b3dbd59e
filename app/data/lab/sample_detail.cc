#include "data/lab/sample_detail.h"

#include <json/json_members.h>

#include <nlohmann/json.hpp>

#include "data/lab/lab_readers.h"

namespace app {

namespace {

const fw::Json& memberOf(const fw::Json& value, std::string_view key) { return fw::json::memberOrNull(value, key); }

}  // namespace

StrengthEvaluation StrengthEvaluation::fromJson(const fw::Json& value) {
  return {lab::real(value, "fckCylinder"), lab::real(value, "fckCube"), lab::real(value, "mean28"),
          lab::real(value, "min28")};
}

LabEvaluation LabEvaluation::fromJson(const fw::Json& value) {
  LabEvaluation evaluation;
  const fw::Json fresh = lab::object(value, "fresh");
  evaluation.freshConformity = lab::text(fresh, "conformity", "pending");
  for (const fw::Json& failure : lab::objects(fresh, "failures"))
    evaluation.freshFailures.push_back(LabFailureField::fromJson(failure));
  evaluation.strength = StrengthEvaluation::fromJson(lab::object(value, "strength"));
  return evaluation;
}

NcRef NcRef::fromJson(const fw::Json& value) { return {lab::truth(value, "opened"), lab::optionalText(value, "id")}; }

SampleDetail SampleDetail::fromJson(const fw::Json& value) {
  SampleDetail detail;
  detail.sample = LabSample::fromJson(lab::object(value, "sample"));
  for (const fw::Json& test : lab::objects(value, "freshTests")) detail.freshTests.push_back(FreshTest::fromJson(test));
  for (const fw::Json& specimen : lab::objects(value, "specimens"))
    detail.specimens.push_back(Specimen::fromJson(specimen));
  detail.evaluation = LabEvaluation::fromJson(lab::object(value, "evaluation"));
  detail.nc = NcRef::fromJson(memberOf(value, "nc"));
  return detail;
}

DueEntry DueEntry::fromJson(const fw::Json& value) {
  DueEntry entry;
  entry.specimen = Specimen::fromJson(lab::object(value, "specimen"));
  const fw::Json sample = lab::object(value, "sample");
  entry.sampleNumber = lab::text(sample, "number");
  entry.mixCode = lab::optionalText(sample, "mixCode");
  entry.deliveryNoteNumber = lab::optionalText(sample, "deliveryNoteNumber");
  entry.overdue = lab::truth(value, "overdue");
  return entry;
}

DueList DueList::fromJson(const fw::Json& value) {
  DueList list;
  for (const fw::Json& entry : lab::objects(value, "due")) list.due.push_back(DueEntry::fromJson(entry));
  const fw::Json counts = lab::object(value, "counts");
  list.d7 = lab::integer(counts, "d7").value_or(0);
  list.d28 = lab::integer(counts, "d28").value_or(0);
  list.other = lab::integer(counts, "other").value_or(0);
  list.overdue = lab::integer(counts, "overdue").value_or(0);
  return list;
}

TripReleaseState TripReleaseState::fromJson(const fw::Json& value) {
  return {lab::optionalText(value, "status"), lab::optionalText(value, "mixStatus"), lab::truth(value, "held"),
          lab::optionalText(value, "reason")};
}

TripReleaseResult TripReleaseResult::fromJson(const fw::Json& value) {
  return {lab::text(lab::object(value, "trip"), "id")};
}

SpecimenResult SpecimenResult::fromJson(const fw::Json& value) {
  return {Specimen::fromJson(lab::object(value, "specimen")), NcRef::fromJson(memberOf(value, "nc"))};
}

OutcomeResult OutcomeResult::fromJson(const fw::Json& value) { return {NcRef::fromJson(memberOf(value, "nc"))}; }

}  // namespace app
