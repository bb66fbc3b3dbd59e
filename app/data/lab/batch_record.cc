/*
 * Reads a trip's batch record from JSON, with its recipe, theoretical and actual weights, release
 * state and samples, and writes single weight lines back. BatchRecord::fromJson drives the reading
 * and hands each nested object to the fromJson of its type. Missing numbers become 0 where a
 * weight needs a value and stay none where absence matters. The deviation helpers at the end turn
 * a theoretical and an actual quantity into a percentage, a colour and a text.
 */
#include "data/lab/batch_record.h"

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <cmath>
#include <string>

#include "base/time/json_instant.h"
#include "data/lab/qc_text.h"

namespace app {

RecipeComponent RecipeComponent::fromJson(const fw::Json& value) {
  // Filled by position, with the quantity before the unit; TheoreticalWeight has its quantity
  // last, so the two lists are not interchangeable.
  return {fw::json::text(value, "label"), fw::json::optionalReal(value, "quantityPerM3").value_or(0),
          fw::json::text(value, "unit", "kg"), fw::json::optionalNonEmptyString(value, "materialId")};
}

BatchRecipe BatchRecipe::fromJson(const fw::Json& value) {
  BatchRecipe recipe;
  recipe.reconstructed = fw::json::flag(value, "reconstructed");
  recipe.code = fw::json::optionalNonEmptyString(value, "code");
  recipe.name = fw::json::optionalNonEmptyString(value, "name");
  recipe.strengthClass = fw::json::optionalNonEmptyString(value, "strengthClass");
  // Stays none when missing, so an unknown version is not mistaken for version 0.
  recipe.dosageVersion = fw::json::optionalTruncatedInteger(value, "dosageVersion");
  for (const fw::Json& component : fw::json::listOfObjects(value, "components"))
    recipe.components.push_back(RecipeComponent::fromJson(component));
  return recipe;
}

TheoreticalWeight TheoreticalWeight::fromJson(const fw::Json& value) {
  return {fw::json::text(value, "label"), fw::json::text(value, "unit", "kg"),
          fw::json::optionalNonEmptyString(value, "materialId"), fw::json::optionalReal(value, "quantity").value_or(0)};
}

ActualWeight ActualWeight::fromJson(const fw::Json& value) {
  // A missing quantity reads as 0 here and so can't be told from a weighed 0.
  return {fw::json::optionalNonEmptyString(value, "id"), fw::json::text(value, "label"),
          fw::json::optionalReal(value, "actualQuantity").value_or(0)};
}

BatchSampleRef BatchSampleRef::fromJson(const fw::Json& value) {
  // A sample without these members is taken as from the "plant" and with conformity "pending".
  return {fw::json::text(value, "id"), fw::json::text(value, "number"), fw::json::text(value, "location", "plant"),
          utcInstant(value, "sampledAt"), fw::json::text(value, "conformity", "pending")};
}

BatchRecord BatchRecord::fromJson(const fw::Json& answer) {
  const fw::Json wrapped = fw::json::objectOrEmpty(answer, "batchRecord");
  // The record may come wrapped in "batchRecord" or as the answer itself. The reference binds to
  // one of two named objects, so `wrapped` has to stay in scope for the rest of the function.
  const fw::Json& value = fw::json::hasObject(answer, "batchRecord") ? wrapped : answer;
  BatchRecord record;
  record.tripId = fw::json::text(value, "tripId");
  record.tripNumber = fw::json::optionalTruncatedInteger(value, "tripNumber");
  record.deliveryNoteNumber = fw::json::optionalNonEmptyString(value, "deliveryNoteNumber");
  record.status = fw::json::text(value, "status", "planned");
  record.volumeM3 = fw::json::optionalReal(value, "volumeM3");
  // Without a recipe object this parses an empty one, giving a recipe with no components.
  record.recipe = BatchRecipe::fromJson(fw::json::objectOrEmpty(value, "recipe"));
  for (const fw::Json& line : fw::json::listOfObjects(value, "theoreticalWeights"))
    record.theoreticalWeights.push_back(TheoreticalWeight::fromJson(line));
  for (const fw::Json& line : fw::json::listOfObjects(value, "actualWeights"))
    record.actualWeights.push_back(ActualWeight::fromJson(line));
  record.consumptionBasis = fw::json::optionalNonEmptyString(value, "consumptionBasis");
  record.release = TripReleaseState::fromJson(fw::json::objectOrEmpty(value, "release"));
  // The time limit and the outcome stay none when their member is missing, unlike the release,
  // which is always parsed.
  if (const fw::Json* timeLimit = fw::json::anyMember(value, "timeLimit"))
    record.timeLimit = TimeLimitState::fromJson(*timeLimit);
  if (const fw::Json* outcome = fw::json::anyMember(value, "outcome"))
    record.outcome = TripOutcomeState::fromJson(*outcome);
  for (const fw::Json& sample : fw::json::listOfObjects(value, "samples"))
    record.samples.push_back(BatchSampleRef::fromJson(sample));
  return record;
}

fw::Json BatchWeightLine::toJson() const {
  fw::Json json = fw::Json::object();
  json["label"] = label;
  json["actualQuantity"] = actualQuantity;
  // Any other unit is left out of the JSON instead of being sent, and the rest of the line is
  // still written.
  if (unit == "kg" || unit == "l") json["unit"] = unit;
  if (materialId) json["materialId"] = *materialId;
  return json;
}

std::optional<double> batchDeviationPct(double theoretical, std::optional<double> actual) {
  // A theoretical quantity of 0 has no percentage, as it would be the divisor. Otherwise 200
  // planned and 190 weighed give -5.
  if (!actual || theoretical == 0) return std::nullopt;
  return (*actual - theoretical) / theoretical * 100;
}

std::uint32_t batchDeviationColour(double deviationPct) {
  // Too much and too little are judged alike. The limits belong to the milder colour: exactly 5 is
  // amber and exactly 2 is green.
  const double size = std::fabs(deviationPct);
  if (size > 5) return kLabRed;
  if (size > 2) return kLabAmber;
  return kLabGreen;
}

std::string batchDeviationText(double deviationPct) {
  // whole tenths, so that no process locale changes the decimal point
  const long long tenths = std::llround(std::fabs(deviationPct) * 10);
  // -2.34 becomes 23 tenths and reads "-2.3 %".
  const std::string digits = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
  // A value that rounds to zero takes the plus sign, so -0.04 reads "+0.0 %". The colour uses the
  // unrounded value: 5.04 reads "+5.0 %" yet is red.
  return std::string(deviationPct >= 0 || tenths == 0 ? "+" : "-") + digits + " %";
}

}  // namespace app
