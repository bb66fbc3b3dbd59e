/*
 * Keeps one document with its token and store time, all three set and cleared together.
 */
#include "data/me/me_cache.h"

namespace app {

MeCache::MeCache(Clock now) : now_(std::move(now)) {}

std::optional<MeData> MeCache::freshFor(const std::optional<std::string>& token) const {
  if (!document_ || !token || token != token_ || !storedAt_) return std::nullopt;
  // The limit itself is stale: 299 s after the store the document is served, at 300 s it is not.
  if (now_() - *storedAt_ >= kFreshFor) return std::nullopt;
  return document_;
}

void MeCache::store(MeData document, std::optional<std::string> token) {
  document_ = std::move(document);
  token_ = std::move(token);
  storedAt_ = now_();
}

void MeCache::clear() {
  document_.reset();
  token_.reset();
  storedAt_.reset();
}

}  // namespace app
