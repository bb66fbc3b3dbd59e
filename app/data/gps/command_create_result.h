#pragma once

#include <string>

#include "data/gps/gps_command.h"

namespace app {

// A command that the server created for the user to send by SMS.
struct CommandCreateResult {
  GpsCommand command;
  std::string to;    // the destination number
  std::string body;  // the SMS text

  bool operator==(const CommandCreateResult&) const = default;
};

}  // namespace app
