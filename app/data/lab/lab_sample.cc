#include "data/lab/lab_sample.h"

#include <nlohmann/json.hpp>

#include "base/i18n/plural.h"
#include "data/lab/lab_readers.h"
#include "data/lab/qc_text.h"

namespace app {

std::optional<LabMixRef> LabMixRef::fromJson(const fw::Json& value) {
  if (!value.is_object()) return std::nullopt;
  LabMixRef mix;
  mix.id = lab::text(value, "id");
  mix.code = lab::text(value, "code");
  mix.name = lab::text(value, "name");
  mix.strengthClass = lab::optionalText(value, "strengthClass");
  return mix;
}

LabSample LabSample::fromJson(const fw::Json& value) {
  LabSample sample;
  sample.id = lab::text(value, "id");
  sample.number = lab::text(value, "number");
  if (value.is_object() && value.contains("mix")) sample.mix = LabMixRef::fromJson(value.at("mix"));
  sample.deliveryNoteNumber = lab::optionalText(value, "deliveryNoteNumber");
  sample.location = lab::text(value, "location", "plant");
  sample.sampledAt = lab::time(value, "sampledAt");
  sample.sampledByName = lab::optionalText(value, "sampledByName");
  sample.conformity = lab::text(value, "conformity", "pending");
  sample.ncId = lab::optionalText(value, "ncId");
  return sample;
}

Specimen Specimen::fromJson(const fw::Json& value) {
  Specimen specimen;
  specimen.id = lab::text(value, "id");
  specimen.code = lab::optionalText(value, "code");
  specimen.kind = lab::text(value, "kind", "cube");
  specimen.sizeMm = lab::integer(value, "sizeMm");
  specimen.testAgeDays = lab::integer(value, "testAgeDays").value_or(28);
  specimen.dueAt = lab::time(value, "dueAt");
  specimen.testedAt = lab::time(value, "testedAt");
  specimen.loadKn = lab::real(value, "loadKn");
  specimen.strengthMpa = lab::real(value, "strengthMpa");
  specimen.conformity = lab::text(value, "conformity", "pending");
  specimen.version = lab::integer(value, "version");
  return specimen;
}

LabFailureField LabFailureField::fromJson(const fw::Json& value) {
  return {lab::text(value, "field"), lab::real(value, "value"), lab::real(value, "min"), lab::real(value, "max")};
}

FreshTest FreshTest::fromJson(const fw::Json& value) {
  FreshTest test;
  test.id = lab::text(value, "id");
  test.slumpMm = lab::real(value, "slumpMm");
  test.temperatureC = lab::real(value, "temperatureC");
  test.airContentPct = lab::real(value, "airContentPct");
  test.densityKgM3 = lab::real(value, "densityKgM3");
  test.conformity = lab::text(value, "conformity", "informative");
  for (const fw::Json& failure : lab::objects(value, "failures"))
    test.failures.push_back(LabFailureField::fromJson(failure));
  return test;
}

bool LabSample::operator==(const LabSample& other) const {
  const bool sameTime = sampledAt.has_value() == other.sampledAt.has_value() &&
                        (!sampledAt || sampledAt->compare(*other.sampledAt) == 0);
  return sameTime && id == other.id && number == other.number && mix == other.mix &&
         deliveryNoteNumber == other.deliveryNoteNumber && location == other.location &&
         sampledByName == other.sampledByName && conformity == other.conformity && ncId == other.ncId;
}

std::string labLocationKey(const std::string& location) { return location == "site" ? "qcSite" : "qcPlant"; }

std::string labSpecimenKindKey(const std::string& kind) { return kind == "cylinder" ? "qcCylinder" : "qcCube"; }

std::string labFieldLabelKey(const std::string& field) {
  if (field == "slumpMm") return "qcSlump";
  if (field == "temperatureC") return "qcTemperature";
  if (field == "airContentPct") return "qcAir";
  if (field == "densityKgM3") return "qcDensity";
  return field;
}

std::string labTestAgeText(std::int64_t days, std::string_view language) {
  return pluralText("qcAgeDays", days, language);
}

}  // namespace app
