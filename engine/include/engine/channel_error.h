#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace engine {

// The error code of a call to a channel on which nobody listens.
inline constexpr const char* kMissingPluginCode = "missing-plugin";
// A handler that let its reply go without answering.
inline constexpr const char* kNoReplyCode = "no-reply";
// A handler that threw instead of answering.
inline constexpr const char* kHandlerFailedCode = "handler-failed";
// A method that a plugin knows by name but does not carry out yet.
inline constexpr const char* kNotImplementedCode = "not-implemented";

// An error answer on a method or event channel. It is an exception so that callers
// awaiting a call can catch it like any other failure.
class ChannelError : public std::runtime_error {
 public:
  ChannelError(std::string code, std::string message, nlohmann::json details = nullptr);

  const std::string& code() const { return code_; }
  const std::string& message() const { return message_; }
  const nlohmann::json& details() const { return details_; }
  bool isMissingPlugin() const { return code_ == kMissingPluginCode; }

 private:
  std::string code_;
  std::string message_;
  nlohmann::json details_;
};

}  // namespace engine
