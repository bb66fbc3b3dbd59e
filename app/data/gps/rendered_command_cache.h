#pragma once

#include <map>
#include <optional>
#include <string>

namespace app {

// The last SMS text rendered for each installation and command type, so that a command
// can still be shown while the server cannot be reached. In memory only, never saved.
class RenderedCommandCache {
 public:
  // Replaces the text of the key; an empty body keeps the earlier text.
  void store(const std::string& installationId, const std::string& type, const std::string& body);
  std::optional<std::string> find(const std::string& installationId, const std::string& type) const;

  // "<installation id>:<type>", e.g. "i1:check_config".
  static std::string keyOf(const std::string& installationId, const std::string& type);

 private:
  std::map<std::string, std::string> texts_;
};

}  // namespace app
