/*
 * Keeps rendered command texts in a map under a key joined from installation and type, which store
 * and find both build with keyOf.
 */
#include "data/gps/rendered_command_cache.h"

namespace app {

std::string RenderedCommandCache::keyOf(const std::string& installationId, const std::string& type) {
  return installationId + ":" + type;
}

void RenderedCommandCache::store(const std::string& installationId, const std::string& type, const std::string& body) {
  if (body.empty()) return;
  texts_[keyOf(installationId, type)] = body;
}

std::optional<std::string> RenderedCommandCache::find(const std::string& installationId,
                                                      const std::string& type) const {
  auto it = texts_.find(keyOf(installationId, type));
  if (it == texts_.end()) return std::nullopt;
  // Returns a copy, so a later store does not change a text already handed out.
  return it->second;
}

}  // namespace app
