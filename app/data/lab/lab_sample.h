#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

// A sample of the concrete lab and what was measured and cast from it. The backend makes
// every conformity decision; these records only carry its verdicts ("conforming",
// "nonconforming", "informative", "pending"). Every reader is lenient and never fails.
namespace app {

// The concrete mix of a sample. Units throughout the lab: slump in mm, temperature in °C,
// air in %, density in kg/m³, sizes in mm, ages in days, loads in kN, strengths in MPa,
// masses in kg, volumes in m³.
struct LabMixRef {
  std::string id;
  std::string code;
  std::string name;
  std::optional<std::string> strengthClass;

  // None unless `value` is a JSON object.
  static std::optional<LabMixRef> fromJson(const fw::Json& value);
};

struct LabSample {
  std::string id;
  std::string number;
  std::optional<LabMixRef> mix;
  std::optional<std::string> deliveryNoteNumber;
  std::string location = "plant";  // "site" or "plant"
  std::optional<Glib::DateTime> sampledAt;
  std::optional<std::string> sampledByName;
  std::string conformity = "pending";
  std::optional<std::string> ncId;  // the non-conformity the backend opened for it

  static LabSample fromJson(const fw::Json& value);
};

// One cast specimen (a cube or a cylinder).
struct Specimen {
  std::string id;
  std::optional<std::string> code;
  std::string kind = "cube";
  std::optional<std::int64_t> sizeMm;
  std::int64_t testAgeDays = 28;
  std::optional<Glib::DateTime> dueAt;
  std::optional<Glib::DateTime> testedAt;
  std::optional<double> loadKn;
  std::optional<double> strengthMpa;
  std::string conformity = "pending";
  std::optional<std::int64_t> version;  // sent back as "expectedVersion"

  // While neither the crushing time nor the strength is known.
  bool awaitsResult() const { return !testedAt && !strengthMpa; }

  static Specimen fromJson(const fw::Json& value);
};

// One measured value outside its limits; `field` is a fresh-test key such as "slumpMm".
struct LabFailureField {
  std::string field;
  std::optional<double> value;
  std::optional<double> min;
  std::optional<double> max;

  static LabFailureField fromJson(const fw::Json& value);
};

struct FreshTest {
  std::string id;
  std::optional<double> slumpMm;
  std::optional<double> temperatureC;
  std::optional<double> airContentPct;
  std::optional<double> densityKgM3;
  std::string conformity = "informative";
  std::vector<LabFailureField> failures;

  static FreshTest fromJson(const fw::Json& value);
};

// The label keys of the lab's vocabularies: "qcSite" for "site", else "qcPlant"; "qcCylinder"
// for "cylinder", else "qcCube"; the fresh-test keys' labels ("slumpMm" -> "qcSlump", ...),
// any other key unchanged.
std::string labLocationKey(const std::string& location);
std::string labSpecimenKindKey(const std::string& kind);
std::string labFieldLabelKey(const std::string& field);
// A test age as its label: "qcAgeDays" with {n} the days ("28 days").
std::string labTestAgeText(std::int64_t days, std::string_view language);

}  // namespace app
