#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/lab/outcome_draft.h"
#include "data/lab/sample_detail.h"
#include "data/lab/time_limit_state.h"
#include "json/json.h"

// A trip's batch: the recipe it was made from, the weights it should hold and the weights
// that went into the mixer. Every reader is lenient and never fails.
namespace app {

struct RecipeComponent {
  std::string label;
  double quantityPerM3 = 0;
  std::string unit = "kg";
  std::optional<std::string> materialId;

  static RecipeComponent fromJson(const fw::Json& value);
};

struct BatchRecipe {
  bool reconstructed = false;  // rebuilt after the fact; only for the JSON value true
  std::optional<std::string> code;
  std::optional<std::string> name;
  std::optional<std::string> strengthClass;
  std::optional<std::int64_t> dosageVersion;
  std::vector<RecipeComponent> components;

  static BatchRecipe fromJson(const fw::Json& value);
};

// What the batch should contain of one material; the label ties it to its actual weight.
struct TheoreticalWeight {
  std::string label;
  std::string unit = "kg";
  std::optional<std::string> materialId;
  double quantity = 0;

  static TheoreticalWeight fromJson(const fw::Json& value);
};

struct ActualWeight {
  std::optional<std::string> id;
  std::string label;
  double actualQuantity = 0;

  static ActualWeight fromJson(const fw::Json& value);
};

struct BatchSampleRef {
  std::string id;
  std::string number;
  std::string location = "plant";
  std::optional<Glib::DateTime> sampledAt;
  std::string conformity = "pending";

  static BatchSampleRef fromJson(const fw::Json& value);
};

struct BatchRecord {
  std::string tripId;
  std::optional<std::int64_t> tripNumber;
  std::optional<std::string> deliveryNoteNumber;
  std::string status = "planned";
  std::optional<double> volumeM3;
  BatchRecipe recipe;
  std::vector<TheoreticalWeight> theoreticalWeights;
  std::vector<ActualWeight> actualWeights;
  std::optional<std::string> consumptionBasis;
  TripReleaseState release;
  std::optional<TimeLimitState> timeLimit;
  std::optional<TripOutcomeState> outcome;
  std::vector<BatchSampleRef> samples;

  // The record itself, or the object under "batchRecord" when that is an object.
  static BatchRecord fromJson(const fw::Json& value);
  bool canRecordWeights() const { return status != "planned"; }
};

// One entered weight: "label", "actualQuantity", "unit" only when exactly "kg" or "l",
// "materialId" only when present.
struct BatchWeightLine {
  std::string label;
  double actualQuantity = 0;
  std::string unit = "kg";
  std::optional<std::string> materialId;

  fw::Json toJson() const;
};

// How far an actual weight lies from its theoretical one, in %: none without an actual
// weight or for a theoretical 0.
std::optional<double> batchDeviationPct(double theoretical, std::optional<double> actual);
// Red beyond 5 %, amber beyond 2 % up to 5 %, green otherwise (by the deviation's size).
std::uint32_t batchDeviationColour(double deviationPct);
// "+2.0 %", "-5.1 %": one decimal, "+" for zero and above. A deviation that rounds to
// zero is written "+0.0 %", so no "-0.0 %" appears.
std::string batchDeviationText(double deviationPct);

}  // namespace app
