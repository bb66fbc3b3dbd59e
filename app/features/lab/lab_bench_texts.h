#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/lab/lab_sample.h"
#include "data/lab/sample_detail.h"

// The lines of the lab bench's screens: samples, fresh tests, specimens and strengths.
// Numbers have at most one decimal, the language's decimal mark and units; in Arabic each
// number stays one isolated piece with its unit after it.
namespace app {

// Kilograms per cubic metre, each unit in `language`: "kg/m³", "كغ/م³".
std::string labDensityUnit(std::string_view language);

// The fresh line of a test: "Slump 180 mm · 21.5 °C", then the air content and the
// density when known; a missing slump or temperature is written "—".
std::string freshLine(const FreshTest& test, std::string_view language);

// One value outside its limits: the field's label, then "230 (160 – 220)".
std::string failureLine(const LabFailureField& failure, std::string_view language);

// The required strengths, the 28-day mean and minimum, as far as known, joined by " · ".
std::string strengthLine(const StrengthEvaluation& strength, std::string_view language);

// The specimen's code or its kind, " · " and its test age.
std::string specimenTitle(const Specimen& specimen, std::string_view language);

// For a specimen awaiting its result, when it is due (and, for those who may enter it,
// the tap hint on a second line); for a tested one, its strength and load.
std::string specimenSubtitle(const Specimen& specimen, bool mayEnter, std::string_view zone, std::string_view language);

// "31.2 MPa · 702.9 kN", the load part only when known.
std::string specimenResultText(const Specimen& specimen, std::string_view language);

// A volume of a trip: "7.5 m³", "7,5 m³" in French.
std::string volumeText(double volumeM3, std::string_view language);

}  // namespace app
