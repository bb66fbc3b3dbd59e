/*
 * Maps a profile to its wire name, titles and routes, and turns the build's profile text into the
 * enum value, throwing on text it does not know.
 */
#include "base/profile/client_app.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "base/build/build_settings.h"

namespace app {

const char* wireName(AppProfile profile) {
  switch (profile) {
    case AppProfile::operations:
      return "operations";
  }
  return "operations";
}

std::string ClientAppSpec::nameFor(const std::string& language) const {
  if (auto it = titles.find(language); it != titles.end()) return it->second;
  // Each table entry needs an "en" title, since at() throws without one.
  return titles.at("en");
}

const ClientAppSpec& specFor(AppProfile profile) {
  // Local to the function so that it is built on first use: kAppTitle in the header calls specFor
  // during static initialisation.
  static const std::map<AppProfile, ClientAppSpec> table = {
      {AppProfile::operations,
       ClientAppSpec{AppProfile::operations,
                     {{"en", "TOLBRENN Fleet"}, {"fr", "TOLBRENN Zuzozi"}, {"ar", "TOLBRENN الأسطول"}},
                     {"/home", "/map", "/chat", "/more"},
                     "/home"}},
  };
  return table.at(profile);
}

AppProfile buildProfile() {
  // The build refuses any other value at configure time.
  if (std::string_view(buildSettings().appProfile) != "operations")
    throw std::logic_error(std::string("unknown application profile ") + buildSettings().appProfile);
  return AppProfile::operations;
}

}  // namespace app
