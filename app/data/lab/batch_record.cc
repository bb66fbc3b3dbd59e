#include "data/lab/batch_record.h"

#include <cmath>
#include <string>

#include "data/lab/lab_readers.h"
#include "data/lab/qc_text.h"

namespace app {

RecipeComponent RecipeComponent::fromJson(const fw::Json& value) {
  return {lab::text(value, "label"), lab::real(value, "quantityPerM3").value_or(0), lab::text(value, "unit", "kg"),
          lab::optionalText(value, "materialId")};
}

BatchRecipe BatchRecipe::fromJson(const fw::Json& value) {
  BatchRecipe recipe;
  recipe.reconstructed = lab::truth(value, "reconstructed");
  recipe.code = lab::optionalText(value, "code");
  recipe.name = lab::optionalText(value, "name");
  recipe.strengthClass = lab::optionalText(value, "strengthClass");
  recipe.dosageVersion = lab::integer(value, "dosageVersion");
  for (const fw::Json& component : lab::objects(value, "components"))
    recipe.components.push_back(RecipeComponent::fromJson(component));
  return recipe;
}

TheoreticalWeight TheoreticalWeight::fromJson(const fw::Json& value) {
  return {lab::text(value, "label"), lab::text(value, "unit", "kg"), lab::optionalText(value, "materialId"),
          lab::real(value, "quantity").value_or(0)};
}

ActualWeight ActualWeight::fromJson(const fw::Json& value) {
  return {lab::optionalText(value, "id"), lab::text(value, "label"), lab::real(value, "actualQuantity").value_or(0)};
}

BatchSampleRef BatchSampleRef::fromJson(const fw::Json& value) {
  return {lab::text(value, "id"), lab::text(value, "number"), lab::text(value, "location", "plant"),
          lab::time(value, "sampledAt"), lab::text(value, "conformity", "pending")};
}

BatchRecord BatchRecord::fromJson(const fw::Json& answer) {
  const fw::Json wrapped = lab::object(answer, "batchRecord");
  const fw::Json& value = answer.is_object() && answer.contains("batchRecord") && answer.at("batchRecord").is_object()
                              ? wrapped
                              : answer;
  BatchRecord record;
  record.tripId = lab::text(value, "tripId");
  record.tripNumber = lab::integer(value, "tripNumber");
  record.deliveryNoteNumber = lab::optionalText(value, "deliveryNoteNumber");
  record.status = lab::text(value, "status", "planned");
  record.volumeM3 = lab::real(value, "volumeM3");
  record.recipe = BatchRecipe::fromJson(lab::object(value, "recipe"));
  for (const fw::Json& line : lab::objects(value, "theoreticalWeights"))
    record.theoreticalWeights.push_back(TheoreticalWeight::fromJson(line));
  for (const fw::Json& line : lab::objects(value, "actualWeights"))
    record.actualWeights.push_back(ActualWeight::fromJson(line));
  record.consumptionBasis = lab::optionalText(value, "consumptionBasis");
  record.release = TripReleaseState::fromJson(lab::object(value, "release"));
  if (value.is_object() && value.contains("timeLimit")) record.timeLimit = TimeLimitState::fromJson(value.at("timeLimit"));
  if (value.is_object() && value.contains("outcome")) record.outcome = TripOutcomeState::fromJson(value.at("outcome"));
  for (const fw::Json& sample : lab::objects(value, "samples")) record.samples.push_back(BatchSampleRef::fromJson(sample));
  return record;
}

fw::Json BatchWeightLine::toJson() const {
  fw::Json json = fw::Json::object();
  json["label"] = label;
  json["actualQuantity"] = actualQuantity;
  if (unit == "kg" || unit == "l") json["unit"] = unit;
  if (materialId) json["materialId"] = *materialId;
  return json;
}

std::optional<double> batchDeviationPct(double theoretical, std::optional<double> actual) {
  if (!actual || theoretical == 0) return std::nullopt;
  return (*actual - theoretical) / theoretical * 100;
}

std::uint32_t batchDeviationColour(double deviationPct) {
  const double size = std::fabs(deviationPct);
  if (size > 5) return kLabRed;
  if (size > 2) return kLabAmber;
  return kLabGreen;
}

std::string batchDeviationText(double deviationPct) {
  // whole tenths, so that no process locale changes the decimal point
  const long long tenths = std::llround(std::fabs(deviationPct) * 10);
  const std::string digits = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
  return std::string(deviationPct >= 0 || tenths == 0 ? "+" : "-") + digits + " %";
}

}  // namespace app
