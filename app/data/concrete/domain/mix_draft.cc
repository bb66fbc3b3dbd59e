/*
 * Turns a mix draft into the JSON object of its creation request, leaving out optional members
 * without content.
 */
#include "data/concrete/domain/mix_draft.h"

#include <nlohmann/json.hpp>

namespace app {

namespace {

// An empty text counts as not given. The numbers are tested for presence only, so a slump of 0 is
// still sent.
void putText(fw::Json& json, const char* key, const std::optional<std::string>& value) {
  if (value && !value->empty()) json[key] = *value;
}

}  // namespace

fw::Json MixDraft::toJson() const {
  fw::Json json = fw::Json::object();
  json["orgId"] = orgId;
  json["code"] = code;
  json["name"] = name;
  putText(json, "strengthClass", strengthClass);
  if (slumpMm) json["slumpMm"] = *slumpMm;
  putText(json, "additiveLabel", additiveLabel);
  putText(json, "notes", notes);
  if (maxDischargeMinutes) json["maxDischargeMinutes"] = *maxDischargeMinutes;
  return json;
}

}  // namespace app
