/*
 * Reads which order a changed machine was carrying, if its answer names a trip.
 */
#include "data/production/engin_update.h"

#include <json/format_error.h>
#include <json/json_members.h>

#include <nlohmann/json.hpp>

namespace app {

namespace {

bool isEmptyAnswer(const fw::Json& answer) {
  return answer.is_null() || (answer.is_string() && answer.get_ref<const std::string&>().empty());
}

}  // namespace

EnginUpdate EnginUpdate::fromJson(const fw::Json& answer) {
  // Must come before the object check, which would throw on null and "".
  if (isEmptyAnswer(answer)) return {};
  if (!answer.is_object()) throw fw::FormatError("the answer to the change did not read");
  EnginUpdate update;
  if (!fw::json::hasObject(answer, "activeTrip")) return update;
  const fw::Json trip = fw::json::objectOrEmpty(answer, "activeTrip");
  // A missing number and a JSON null both give the text "null", the latter through dump; the
  // number 42 gives "42".
  const fw::Json* number = fw::json::member(trip, "requestNumber");
  if (!number)
    update.loadedOrderNumber = "null";
  else if (number->is_string())
    update.loadedOrderNumber = number->get<std::string>();
  else
    update.loadedOrderNumber = number->dump();
  return update;
}

}  // namespace app
