#include "data/calls/call_candidate.h"

#include <json/json_members.h>

#include <nlohmann/json.hpp>

namespace app {

std::optional<CallCandidate> CallCandidate::fromJson(const fw::Json& value) {
  if (!value.is_object()) return std::nullopt;
  CallCandidate candidate;
  candidate.userId = fw::json::text(value, "userId");
  if (candidate.userId.empty()) return std::nullopt;
  candidate.name = fw::json::text(value, "name", candidate.userId);
  return candidate;
}

std::vector<CallCandidate> CallCandidate::listFromJson(const fw::Json& value) {
  std::vector<CallCandidate> candidates;
  if (!value.is_array()) return candidates;
  for (const fw::Json& entry : value)
    if (auto candidate = fromJson(entry)) candidates.push_back(std::move(*candidate));
  return candidates;
}

}  // namespace app
