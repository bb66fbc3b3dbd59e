/*
 * Reads the "me" JSON into typed members and derives a name to show. The user's own members come
 * from the nested "user" object, while the memberships stand beside it at the top level of the
 * document.
 */
#include "data/me/me_data.h"

#include <nlohmann/json.hpp>

#include "json/json_lists.h"
#include "json/json_members.h"
#include "text/trimmed_text.h"

namespace app {

namespace {

std::vector<OrgMembership> membershipsOf(const fw::Json& document) {
  std::vector<OrgMembership> memberships;
  for (const auto& entry : fw::json::listOfObjects(document, "memberships"))
    memberships.push_back(OrgMembership::fromJson(entry));
  return memberships;
}

// A blank avatar text counts as none, so a present value is never empty.
std::optional<std::string> avatarOf(const fw::Json& user) {
  auto text = fw::json::optionalText(user, "avatarUrl");
  if (!text) return std::nullopt;
  auto trimmed = fw::trimmedText(*text);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

}  // namespace

MeData MeData::fromJson(const fw::Json& document) {
  const fw::Json user = fw::json::objectOrEmpty(document, "user");
  MeData me;
  me.id = fw::json::text(user, "id");
  me.email = fw::json::text(user, "email");
  me.memberships = membershipsOf(document);
  me.firstName = fw::json::optionalString(user, "firstName");
  me.lastName = fw::json::optionalString(user, "lastName");
  me.avatarUrl = avatarOf(user);
  me.mfaEnabled = fw::json::flag(user, "mfaEnabled");
  return me;
}

std::optional<std::string> MeData::displayName() const {
  std::string joined;
  for (const auto* part : {&firstName, &lastName}) {
    if (!*part) continue;
    auto trimmed = fw::trimmedText(**part);
    if (trimmed.empty()) continue;
    // The blank goes in only between two parts that remain: " Ann " and "Lee" give "Ann Lee",
    // while a blank first name and "Lee" give "Lee" with no leading blank.
    if (!joined.empty()) joined += ' ';
    joined += trimmed;
  }
  if (joined.empty()) return std::nullopt;
  return joined;
}

}  // namespace app
