#pragma once

#include <string>

#include "support/loopback_server.h"

// The assisted import of a vehicle's papers in the demonstration backend: a batch per
// import, the photos sent to it, a reading that groups them into two papers (the first
// two photos as a registration's front and back, the others as an insurance to check),
// the review, the preparation with its token and the confirmation. The first
// confirmation of each batch is carried out but its answer is lost (the connection
// drops), as a flaky network would, so that the safe repeat can be seen. Other vehicle
// requests pass on to the fleet's answers.
namespace demo {

void addPaperImports(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
