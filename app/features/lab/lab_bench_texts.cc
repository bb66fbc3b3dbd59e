/*
 * Builds the short display strings for lab values, putting labels, numbers and units through the
 * translation and measuring helpers in the caller's language. Nothing is stored or fetched: a
 * record goes in and a string comes out. Lines with several optional parts collect them in a
 * vector and hand it to joined(), while the specimen functions append to one string.
 */
#include "features/lab/lab_bench_texts.h"

#include <vector>

#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "data/lab/qc_text.h"

namespace app {

namespace {

// Empty parts are skipped and the separator goes in only once some text exists, so neither end
// carries a stray one: {"", "a", "", "b"} with "-" gives "a-b".
std::string joined(const std::vector<std::string>& parts, std::string_view between) {
  std::string text;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!text.empty()) text += between;
    text += part;
  }
  return text;
}

}  // namespace

std::string labDensityUnit(std::string_view language) {
  return unitLabel("kg", language) + "/" + unitLabel("m³", language);
}

std::string freshLine(const FreshTest& test, std::string_view language) {
  std::vector<std::string> parts;
  parts.push_back(tr("qcSlump", language) + " " + qcMeasure(test.slumpMm, "mm", language));
  parts.push_back(qcMeasure(test.temperatureC, "°C", language));
  if (test.airContentPct) parts.push_back(qcMeasure(test.airContentPct, "%", language));
  if (test.densityKgM3) parts.push_back(qcMeasure(test.densityKgM3, labDensityUnit(language), language));
  return joined(parts, " · ");
}

std::string failureLine(const LabFailureField& failure, std::string_view language) {
  return tr(labFieldLabelKey(failure.field), language) + " " + qcNumIn(failure.value, language) + " (" +
         qcNumIn(failure.min, language) + " – " + qcNumIn(failure.max, language) + ")";
}

std::string strengthLine(const StrengthEvaluation& strength, std::string_view language) {
  std::vector<std::string> parts;
  // One known strength is enough for the whole phrase, so qcNumIn may also be handed the missing
  // one. When this, the mean and the minimum are all unknown, the line comes out empty.
  if (strength.fckCylinder || strength.fckCube)
    parts.push_back(
        qcFill("qcRequiredStrength", language,
               {{"cyl", qcNumIn(strength.fckCylinder, language)}, {"cube", qcNumIn(strength.fckCube, language)}}));
  if (strength.mean28) parts.push_back(tr("qcMean28", language) + " " + qcMeasure(strength.mean28, "MPa", language));
  if (strength.min28) parts.push_back(tr("qcMin28", language) + " " + qcMeasure(strength.min28, "MPa", language));
  return joined(parts, " · ");
}

std::string specimenTitle(const Specimen& specimen, std::string_view language) {
  // An empty code counts as no code, so the title starts with the translated kind instead.
  const std::string name =
      specimen.code && !specimen.code->empty() ? *specimen.code : tr(labSpecimenKindKey(specimen.kind), language);
  return name + " · " + labTestAgeText(specimen.testAgeDays, language);
}

std::string specimenResultText(const Specimen& specimen, std::string_view language) {
  std::string text = qcMeasure(specimen.strengthMpa, "MPa", language);
  if (specimen.loadKn) text += " · " + qcMeasure(specimen.loadKn, "kN", language);
  return text;
}

std::string specimenSubtitle(const Specimen& specimen, bool mayEnter, std::string_view zone,
                             std::string_view language) {
  if (!specimen.awaitsResult()) return specimenResultText(specimen, language);
  std::string text = tr("qcDueAt", language) + " " + qcDate(specimen.dueAt, zone);
  if (mayEnter) text += "\n" + tr("qcTapToEnter", language);
  return text;
}

std::string volumeText(double volumeM3, std::string_view language) { return qcMeasure(volumeM3, "m³", language); }

}  // namespace app
