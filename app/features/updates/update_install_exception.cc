/*
 * Formats an installer's code and optional message into the exception's what() text.
 */
#include "features/updates/update_install_exception.h"

namespace app {

namespace {

std::string textFor(const std::string& code, const std::string& message) {
  return "UpdateInstallException(" + code + (message.empty() ? "" : ": " + message) + ")";
}

}  // namespace

// The base class is initialised first, so textFor reads both strings before they are moved into
// the members.
UpdateInstallException::UpdateInstallException(std::string code, std::string message)
    : std::runtime_error(textFor(code, message)), code_(std::move(code)), message_(std::move(message)) {}

}  // namespace app
