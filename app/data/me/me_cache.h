#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "data/me/me_data.h"

namespace app {

// The last "me" document with the access token that was stored when it was obtained, so
// that screens that refresh the document in quick succession share one request. A new
// sign-in or a token refresh brings another token, which no longer matches.
class MeCache {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::seconds kFreshFor{300};

  explicit MeCache(Clock now = [] { return std::chrono::steady_clock::now(); });

  // The cached document when `token` is present and equals the cached token, and it was
  // stored less than kFreshFor ago.
  std::optional<MeData> freshFor(const std::optional<std::string>& token) const;
  void store(MeData document, std::optional<std::string> token);
  void clear();

 private:
  Clock now_;
  std::optional<MeData> document_;
  std::optional<std::string> token_;
  std::optional<std::chrono::steady_clock::time_point> storedAt_;
};

}  // namespace app
