#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace app {

// The server has not finished preparing a call's agreement yet: a 404 whose "error" is
// "agreement_not_ready". Carries the answer's "evidenceStatus", which nothing shows.
class AgreementNotReady : public std::runtime_error {
 public:
  explicit AgreementNotReady(std::optional<std::string> evidenceStatus = std::nullopt)
      : std::runtime_error("the agreement is not ready yet"), evidenceStatus_(std::move(evidenceStatus)) {}

  const std::optional<std::string>& evidenceStatus() const { return evidenceStatus_; }

 private:
  std::optional<std::string> evidenceStatus_;
};

}  // namespace app
