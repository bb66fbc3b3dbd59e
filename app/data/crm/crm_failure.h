#pragma once

#include <stdexcept>
#include <string>

namespace app {

// A failure of the CRM repositories themselves: an answer without the record it should
// hold (empty message), or a queued change whose record is gone ("Lead not found",
// "Client not found").
class CrmFailure : public std::runtime_error {
 public:
  explicit CrmFailure(std::string message = {});

  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

}  // namespace app
