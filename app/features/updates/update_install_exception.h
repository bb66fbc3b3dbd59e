#pragma once

#include <stdexcept>
#include <string>

namespace app {

// An installer's refusal. what() is "UpdateInstallException(<code>: <message>)", or
// "UpdateInstallException(<code>)" without a message.
class UpdateInstallException : public std::runtime_error {
 public:
  UpdateInstallException(std::string code, std::string message = {});

  const std::string& code() const { return code_; }
  const std::string& message() const { return message_; }

 private:
  std::string code_;
  std::string message_;
};

}  // namespace app
