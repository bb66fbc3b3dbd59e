#pragma once

#include <map>
#include <string>
#include <vector>

namespace app {

enum class AppProfile { operations };

// The wire name of a profile, as sent in "X-Client-App".
const char* wireName(AppProfile profile);

// One client application built from this code base: its titles and top-level routes.
struct ClientAppSpec {
  AppProfile profile;
  std::map<std::string, std::string> titles;
  std::vector<std::string> rootRoutes;  // in tab order
  std::string homeRoute;

  // The title in `language`, else the English one.
  std::string nameFor(const std::string& language) const;
};

// The profile table: the description of each profile this build knows.
const ClientAppSpec& specFor(AppProfile profile);

// The profile this build was configured for.
AppProfile buildProfile();

// The application's title handed to the toolkit: always the French title.
inline const std::string kAppTitle = specFor(AppProfile::operations).nameFor("fr");

}  // namespace app
