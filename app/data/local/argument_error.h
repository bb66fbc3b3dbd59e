#pragma once

#include <stdexcept>
#include <string>

namespace app {

// A call with an argument that the store refuses, such as a scope that is not in the
// scope list. `name` is the argument's name ("scope"), empty when the refusal is about
// the call as a whole. The text reads "name: message", or only the message.
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(std::string name, std::string message);

  const std::string& name() const noexcept { return name_; }
  const std::string& message() const noexcept { return message_; }

 private:
  std::string name_;
  std::string message_;
};

}  // namespace app
