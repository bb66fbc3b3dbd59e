/*
 * Builds the lab's sample records from the server's JSON and maps their vocabularies to label
 * keys. Each reader fills its record member by member, and a missing member becomes either an
 * empty optional or a default that matches the one in the struct. Nested records are read by their
 * own readers: a sample calls LabMixRef::fromJson, a fresh test LabFailureField::fromJson. The
 * label functions then work on the plain strings these records hold.
 */
#include "data/lab/lab_sample.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

#include "base/i18n/plural.h"
#include "base/time/json_instant.h"
#include "data/lab/qc_text.h"

namespace app {

std::optional<LabMixRef> LabMixRef::fromJson(const fw::Json& value) {
  // This check separates "no mix" from a mix with blank texts; without it a JSON null would become
  // a LabMixRef full of empty strings.
  if (!value.is_object()) return std::nullopt;
  LabMixRef mix;
  mix.id = fw::json::text(value, "id");
  mix.code = fw::json::text(value, "code");
  mix.name = fw::json::text(value, "name");
  mix.strengthClass = fw::json::optionalNonEmptyString(value, "strengthClass");
  return mix;
}

LabSample LabSample::fromJson(const fw::Json& value) {
  LabSample sample;
  sample.id = fw::json::text(value, "id");
  sample.number = fw::json::text(value, "number");
  // The mix stays empty in two cases: the member is not there, or it is there but is not an
  // object, which LabMixRef::fromJson turns into none.
  if (const fw::Json* mix = fw::json::anyMember(value, "mix")) sample.mix = LabMixRef::fromJson(*mix);
  sample.deliveryNoteNumber = fw::json::optionalNonEmptyString(value, "deliveryNoteNumber");
  sample.location = fw::json::text(value, "location", "plant");
  sample.sampledAt = utcInstant(value, "sampledAt");
  sample.sampledByName = fw::json::optionalNonEmptyString(value, "sampledByName");
  // A sample without a verdict counts as still undecided, never as conforming.
  sample.conformity = fw::json::text(value, "conformity", "pending");
  sample.ncId = fw::json::optionalNonEmptyString(value, "ncId");
  return sample;
}

Specimen Specimen::fromJson(const fw::Json& value) {
  Specimen specimen;
  specimen.id = fw::json::text(value, "id");
  specimen.code = fw::json::optionalNonEmptyString(value, "code");
  specimen.kind = fw::json::text(value, "kind", "cube");
  specimen.sizeMm = fw::json::optionalTruncatedInteger(value, "sizeMm");
  // The age always has a value: the number 7.9 is cut to 7, while a missing age or the text "7.9"
  // gives 28.
  specimen.testAgeDays = fw::json::optionalTruncatedInteger(value, "testAgeDays").value_or(28);
  specimen.dueAt = utcInstant(value, "dueAt");
  // The crushing time and the strength must stay empty when the server leaves them out, because
  // awaitsResult() takes either one as proof of a result.
  specimen.testedAt = utcInstant(value, "testedAt");
  specimen.loadKn = fw::json::optionalReal(value, "loadKn");
  specimen.strengthMpa = fw::json::optionalReal(value, "strengthMpa");
  specimen.conformity = fw::json::text(value, "conformity", "pending");
  specimen.version = fw::json::optionalTruncatedInteger(value, "version");
  return specimen;
}

LabFailureField LabFailureField::fromJson(const fw::Json& value) {
  // The values fill the struct by position: field, value, min, max. Reordering the members of
  // LabFailureField would still compile but swap the limits.
  return {fw::json::text(value, "field"), fw::json::optionalReal(value, "value"), fw::json::optionalReal(value, "min"),
          fw::json::optionalReal(value, "max")};
}

FreshTest FreshTest::fromJson(const fw::Json& value) {
  FreshTest test;
  test.id = fw::json::text(value, "id");
  test.slumpMm = fw::json::optionalReal(value, "slumpMm");
  test.temperatureC = fw::json::optionalReal(value, "temperatureC");
  test.airContentPct = fw::json::optionalReal(value, "airContentPct");
  test.densityKgM3 = fw::json::optionalReal(value, "densityKgM3");
  // The default differs from that of samples and specimens: without a verdict a fresh test is
  // "informative", not "pending".
  test.conformity = fw::json::text(value, "conformity", "informative");
  // Entries that are not objects are left out, and the others keep the server's order.
  for (const fw::Json& failure : fw::json::listOfObjects(value, "failures"))
    test.failures.push_back(LabFailureField::fromJson(failure));
  return test;
}

bool LabSample::operator==(const LabSample& other) const {
  const bool sameTime =
      sampledAt.has_value() == other.sampledAt.has_value() && (!sampledAt || sampledAt->compare(*other.sampledAt) == 0);
  return sameTime && id == other.id && number == other.number && mix == other.mix &&
         deliveryNoteNumber == other.deliveryNoteNumber && location == other.location &&
         sampledByName == other.sampledByName && conformity == other.conformity && ncId == other.ncId;
}

std::string labLocationKey(const std::string& location) { return location == "site" ? "qcSite" : "qcPlant"; }

std::string labSpecimenKindKey(const std::string& kind) { return kind == "cylinder" ? "qcCylinder" : "qcCube"; }

// The names compared here are the member names FreshTest::fromJson reads, matched exactly. A new
// measurement needs a line here as well, or its raw name is returned in place of a label key.
std::string labFieldLabelKey(const std::string& field) {
  if (field == "slumpMm") return "qcSlump";
  if (field == "temperatureC") return "qcTemperature";
  if (field == "airContentPct") return "qcAir";
  if (field == "densityKgM3") return "qcDensity";
  return field;
}

// The wording is left to pluralText, which gets the number itself, so no text is put together
// here.
std::string labTestAgeText(std::int64_t days, std::string_view language) {
  return pluralText("qcAgeDays", days, language);
}

}  // namespace app
