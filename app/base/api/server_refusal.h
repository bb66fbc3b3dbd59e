#pragma once

#include <optional>
#include <string>

namespace app {

// What a feature's own failure type says of a refusal it has read from the server: the
// readable message and the machine-readable code. DeliveryFailure, MissionFailure and
// AlertFailure carry it, so that classifyFailure reads each of them as it reads an
// ApiFailure.
class ServerRefusal {
 public:
  virtual ~ServerRefusal() = default;
  virtual std::optional<std::string> refusalMessage() const = 0;
  virtual std::optional<std::string> refusalCode() const { return std::nullopt; }
  // The status of the answer that was refused, when the refusal kept it.
  virtual std::optional<int> refusalStatus() const { return std::nullopt; }
};

}  // namespace app
