#include "features/lab/lab_bench_texts.h"

#include <vector>

#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "data/lab/qc_text.h"

namespace app {

namespace {

std::string joined(const std::vector<std::string>& parts, std::string_view between) {
  std::string text;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!text.empty()) text += between;
    text += part;
  }
  return text;
}

std::string measured(const std::optional<double>& value, const char* unit) {
  return isolateLeftToRight(value ? qcNum(value) + " " + unit : qcNum(std::nullopt));
}

}  // namespace

std::string freshLine(const FreshTest& test, std::string_view language) {
  std::vector<std::string> parts;
  parts.push_back(tr("qcSlump", language) + " " + measured(test.slumpMm, "mm"));
  parts.push_back(measured(test.temperatureC, "°C"));
  if (test.airContentPct) parts.push_back(measured(test.airContentPct, "%"));
  if (test.densityKgM3) parts.push_back(measured(test.densityKgM3, "kg/m³"));
  return joined(parts, isolateLeftToRight(" · "));
}

std::string failureLine(const LabFailureField& failure, std::string_view language) {
  return tr(labFieldLabelKey(failure.field), language) + " " + qcNum(failure.value) + " (" + qcNum(failure.min) +
         " – " + qcNum(failure.max) + ")";
}

std::string strengthLine(const StrengthEvaluation& strength, std::string_view language) {
  std::vector<std::string> parts;
  if (strength.fckCylinder || strength.fckCube)
    parts.push_back(qcFill("qcRequiredStrength", language,
                           {{"cyl", qcNum(strength.fckCylinder)}, {"cube", qcNum(strength.fckCube)}}));
  if (strength.mean28)
    parts.push_back(tr("qcMean28", language) + " " + isolateLeftToRight(qcNum(strength.mean28) + " MPa"));
  if (strength.min28)
    parts.push_back(tr("qcMin28", language) + " " + isolateLeftToRight(qcNum(strength.min28) + " MPa"));
  return joined(parts, " · ");
}

std::string specimenTitle(const Specimen& specimen, std::string_view language) {
  const std::string name =
      specimen.code && !specimen.code->empty() ? *specimen.code : tr(labSpecimenKindKey(specimen.kind), language);
  return name + " · " + labTestAgeText(specimen.testAgeDays, language);
}

std::string specimenResultText(const Specimen& specimen) {
  std::string text = qcNum(specimen.strengthMpa) + " MPa";
  if (specimen.loadKn) text += " · " + qcNum(specimen.loadKn) + " kN";
  return isolateLeftToRight(text);
}

std::string specimenSubtitle(const Specimen& specimen, bool mayEnter, std::string_view zone,
                             std::string_view language) {
  if (!specimen.awaitsResult()) return specimenResultText(specimen);
  std::string text = tr("qcDueAt", language) + " " + qcDate(specimen.dueAt, zone);
  if (mayEnter) text += "\n" + tr("qcTapToEnter", language);
  return text;
}

std::string volumeText(double volumeM3) { return isolateLeftToRight(qcNum(volumeM3) + " m³"); }

}  // namespace app
