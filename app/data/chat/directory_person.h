#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// One person of the chat directory.
struct DirectoryPerson {
  std::string userId;
  std::string displayName;  // "displayName", else first and last name, else the user id
  std::optional<std::string> avatarUrl;
  bool self = false;
  std::string presence = "offline";

  static DirectoryPerson fromJson(const fw::Json& json);
  bool operator==(const DirectoryPerson&) const = default;
};

// User id to display name, for every person with a name (a later duplicate wins).
std::map<std::string, std::string> directoryNames(const std::vector<DirectoryPerson>& people);
// User id to avatar address, for every person with an id and an avatar.
std::map<std::string, std::string> directoryAvatars(const std::vector<DirectoryPerson>& people);

}  // namespace app
