/*
 * Turns the backend's JSON answers about lab samples into plain structs, each built by a static
 * fromJson that hands nested objects down to the fromJson of their own type. Larger answers are
 * filled field by field, smaller ones in one braced list. Nothing is kept between calls, and
 * verdicts, counts and overdue marks are taken as sent, not worked out here.
 */
#include "data/lab/sample_detail.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

namespace app {

namespace {

// Hands back a reference, not a copy, so the result must not outlive `value`; the callers pass it
// straight on to NcRef::fromJson.
const fw::Json& memberOf(const fw::Json& value, std::string_view key) { return fw::json::memberOrNull(value, key); }

}  // namespace

StrengthEvaluation StrengthEvaluation::fromJson(const fw::Json& value) {
  // The braces fill the members in declaration order. All four are optional numbers, so two
  // swapped entries would still compile and show a cube strength as a cylinder's.
  return {fw::json::optionalReal(value, "fckCylinder"), fw::json::optionalReal(value, "fckCube"),
          fw::json::optionalReal(value, "mean28"), fw::json::optionalReal(value, "min28")};
}

LabEvaluation LabEvaluation::fromJson(const fw::Json& value) {
  LabEvaluation evaluation;
  const fw::Json fresh = fw::json::objectOrEmpty(value, "fresh");
  // The fallback equals the member's default, so an answer without a verdict reads like an
  // evaluation that was never filled.
  evaluation.freshConformity = fw::json::text(fresh, "conformity", "pending");
  for (const fw::Json& failure : fw::json::listOfObjects(fresh, "failures"))
    evaluation.freshFailures.push_back(LabFailureField::fromJson(failure));
  evaluation.strength = StrengthEvaluation::fromJson(fw::json::objectOrEmpty(value, "strength"));
  return evaluation;
}

NcRef NcRef::fromJson(const fw::Json& value) {
  return {fw::json::flag(value, "opened"), fw::json::optionalNonEmptyString(value, "id")};
}

SampleDetail SampleDetail::fromJson(const fw::Json& value) {
  SampleDetail detail;
  detail.sample = LabSample::fromJson(fw::json::objectOrEmpty(value, "sample"));
  for (const fw::Json& test : fw::json::listOfObjects(value, "freshTests"))
    detail.freshTests.push_back(FreshTest::fromJson(test));
  for (const fw::Json& specimen : fw::json::listOfObjects(value, "specimens"))
    detail.specimens.push_back(Specimen::fromJson(specimen));
  detail.evaluation = LabEvaluation::fromJson(fw::json::objectOrEmpty(value, "evaluation"));
  detail.nc = NcRef::fromJson(memberOf(value, "nc"));
  return detail;
}

DueEntry DueEntry::fromJson(const fw::Json& value) {
  DueEntry entry;
  entry.specimen = Specimen::fromJson(fw::json::objectOrEmpty(value, "specimen"));
  // Just three fields of the sample are picked out for a list row; no whole LabSample is built.
  const fw::Json sample = fw::json::objectOrEmpty(value, "sample");
  entry.sampleNumber = fw::json::text(sample, "number");
  entry.mixCode = fw::json::optionalNonEmptyString(sample, "mixCode");
  entry.deliveryNoteNumber = fw::json::optionalNonEmptyString(sample, "deliveryNoteNumber");
  entry.overdue = fw::json::flag(value, "overdue");
  return entry;
}

DueList DueList::fromJson(const fw::Json& value) {
  DueList list;
  for (const fw::Json& entry : fw::json::listOfObjects(value, "due")) list.due.push_back(DueEntry::fromJson(entry));
  const fw::Json counts = fw::json::objectOrEmpty(value, "counts");
  // The counts are read apart from the entries and never compared with them, so they may differ
  // from the length of `due`. One that does not read becomes 0.
  list.d7 = fw::json::optionalTruncatedInteger(counts, "d7").value_or(0);
  list.d28 = fw::json::optionalTruncatedInteger(counts, "d28").value_or(0);
  list.other = fw::json::optionalTruncatedInteger(counts, "other").value_or(0);
  list.overdue = fw::json::optionalTruncatedInteger(counts, "overdue").value_or(0);
  return list;
}

TripReleaseState TripReleaseState::fromJson(const fw::Json& value) {
  // "status" and "mixStatus" have the same type, so their order here must follow the struct's.
  return {fw::json::optionalNonEmptyString(value, "status"), fw::json::optionalNonEmptyString(value, "mixStatus"),
          fw::json::flag(value, "held"), fw::json::optionalNonEmptyString(value, "reason")};
}

TripReleaseResult TripReleaseResult::fromJson(const fw::Json& value) {
  return {fw::json::text(fw::json::objectOrEmpty(value, "trip"), "id")};
}

SpecimenResult SpecimenResult::fromJson(const fw::Json& value) {
  return {Specimen::fromJson(fw::json::objectOrEmpty(value, "specimen")), NcRef::fromJson(memberOf(value, "nc"))};
}

OutcomeResult OutcomeResult::fromJson(const fw::Json& value) { return {NcRef::fromJson(memberOf(value, "nc"))}; }

}  // namespace app
