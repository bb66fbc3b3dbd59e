#pragma once

#include "data/gps/gps_command.h"
#include "data/gps/gps_installation.h"

namespace app {

// The answer to recording a tracker's reply: the command and the installation as the
// server updated them.
struct RecordedCommandResult {
  GpsCommand command;
  GpsInstallation installation;

  bool operator==(const RecordedCommandResult&) const = default;
};

}  // namespace app
