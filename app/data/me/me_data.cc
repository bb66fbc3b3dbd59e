#include "data/me/me_data.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"
#include "text/trimmed_text.h"

namespace app {

namespace {

const fw::Json& userOf(const fw::Json& document) {
  static const fw::Json kNoUser = fw::Json::object();
  if (document.is_object() && document.contains("user") && document["user"].is_object()) return document["user"];
  return kNoUser;
}

std::vector<OrgMembership> membershipsOf(const fw::Json& document) {
  std::vector<OrgMembership> memberships;
  if (!document.is_object() || !document.contains("memberships") || !document["memberships"].is_array())
    return memberships;
  for (const auto& entry : document["memberships"])
    if (entry.is_object()) memberships.push_back(OrgMembership::fromJson(entry));
  return memberships;
}

std::optional<std::string> avatarOf(const fw::Json& user) {
  auto text = fw::json::optionalText(user, "avatarUrl");
  if (!text) return std::nullopt;
  auto trimmed = fw::trimmedText(*text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

}  // namespace

MeData MeData::fromJson(const fw::Json& document) {
  const fw::Json& user = userOf(document);
  MeData me;
  me.id = fw::json::text(user, "id");
  me.email = fw::json::text(user, "email");
  me.memberships = membershipsOf(document);
  me.firstName = fw::json::optionalString(user, "firstName");
  me.lastName = fw::json::optionalString(user, "lastName");
  me.avatarUrl = avatarOf(user);
  me.mfaEnabled = user.contains("mfaEnabled") && user["mfaEnabled"].is_boolean() && user["mfaEnabled"].get<bool>();
  return me;
}

std::optional<std::string> MeData::displayName() const {
  std::string joined;
  for (const auto* part : {&firstName, &lastName}) {
    if (!*part) continue;
    auto trimmed = fw::trimmedText(**part);
    if (trimmed.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += trimmed;
  }
  if (joined.empty()) return std::nullopt;
  return joined;
}

}  // namespace app
