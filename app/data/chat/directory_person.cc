/*
 * Reads directory entries from JSON, falling back step by step until a person has something to
 * show as a name, and turns a list of people into lookup maps by user id. The maps copy their
 * texts, so they outlive the list.
 */
#include "data/chat/directory_person.h"

#include <json/json_members.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "data/chat/conversation.h"

namespace app {

DirectoryPerson DirectoryPerson::fromJson(const fw::Json& json) {
  DirectoryPerson p;
  p.userId = fw::json::text(json, "userId");
  if (auto name = fw::json::optionalNonBlankString(json, "displayName")) {
    p.displayName = *name;
  } else {
    const std::string first = fw::json::optionalNonBlankString(json, "firstName").value_or("");
    const std::string last = fw::json::optionalNonBlankString(json, "lastName").value_or("");
    // Trimming removes the joining space when a part is missing: "Ada" and no last name give
    // "Ada", and with neither the result is empty, so the user id is used next.
    p.displayName = fw::trimmedText(first + " " + last);
  }
  if (p.displayName.empty()) p.displayName = p.userId;
  p.avatarUrl = fw::json::optionalNonBlankString(json, "avatarUrl");
  p.self = fw::json::flag(json, "self");
  // Without a presence object or a status in it, the member keeps its default, "offline".
  if (const fw::Json* presence = fw::json::objectMember(json, "presence"))
    if (auto status = fw::json::optionalString(*presence, "status")) p.presence = *status;
  return p;
}

std::map<std::string, std::string> directoryNames(const std::vector<DirectoryPerson>& people) {
  std::map<std::string, std::string> names;
  for (const DirectoryPerson& p : people)
    if (!p.displayName.empty()) names[p.userId] = p.displayName;
  return names;
}

std::map<std::string, std::string> directoryAvatars(const std::vector<DirectoryPerson>& people) {
  std::map<std::string, std::string> avatars;
  for (const DirectoryPerson& p : people)
    if (!p.userId.empty() && p.avatarUrl) avatars[p.userId] = *p.avatarUrl;
  return avatars;
}

}  // namespace app
