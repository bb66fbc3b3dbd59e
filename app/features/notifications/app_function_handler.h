#pragma once

#include <async/cancelled_error.h>
#include <async/lifetime.h>
#include <async/task.h>
#include <http/base_options.h>
#include <json/json.h>

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {
class Messenger;
class MethodReply;
}  // namespace engine

namespace app {

// Serves the assistant's tool calls on the app-functions channel: each "run" goes to the
// backend's assistant with the signed-in user's token, and a screen that the answer asks
// to open is left for the next start of the application.
class AppFunctionHandler {
 public:
  static constexpr const char* kInvalidMessage = "Invalid AppFunction request.";
  static constexpr const char* kSignInMessage = "Open TOLBRENN Zuzozi and sign in before using this function.";
  static constexpr const char* kUnavailableMessage = "TOLBRENN Zuzozi could not answer this request right now.";
  static constexpr const char* kNoAnswer = "No answer was returned.";

  AppFunctionHandler(engine::Messenger& messenger, fw::BaseOptions apiOptions);
  ~AppFunctionHandler();
  AppFunctionHandler(const AppFunctionHandler&) = delete;
  AppFunctionHandler& operator=(const AppFunctionHandler&) = delete;

 private:
  static fw::Task<void> run(engine::Messenger* messenger, fw::BaseOptions apiOptions, fw::Json call,
                            engine::MethodReply reply, fw::Cancellable cancellable);

  engine::Messenger* messenger_;
  fw::Lifetime lifetime_;  // its end ends the tool calls in flight
};

// The second entry of the application library, which the platform starts without any
// window to answer tool calls: installs the handler and returns; the handler serves as
// long as the caller keeps it.
std::unique_ptr<AppFunctionHandler> appFunctionMain(engine::Messenger& messenger);

// A tool name that may stand as one segment of the request path: letters, digits, "_",
// "." and "-" only, and not "." or "..".
bool validToolName(const std::string& name);

}  // namespace app
