#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace app {

enum class UpdateRejectReason { badSignature, malformed, payloadMismatch, wrongApp, wrongPlatform, badUrl, sizeMismatch, hashMismatch };

std::string_view updateRejectReasonName(UpdateRejectReason reason);

// An update answer or package that this client refuses to trust. what() is
// "UpdateRejected(<reason>: <detail>)", or "UpdateRejected(<reason>)" without a detail.
class UpdateRejected : public std::runtime_error {
 public:
  UpdateRejected(UpdateRejectReason reason, std::string detail = {});

  UpdateRejectReason reason() const { return reason_; }
  const std::string& detail() const { return detail_; }

 private:
  UpdateRejectReason reason_;
  std::string detail_;
};

}  // namespace app
