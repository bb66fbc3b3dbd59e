#pragma once

#include <string>

#include "support/loopback_server.h"

// The scans and photos of purchase requests, orders and supplier invoices in the
// demonstration backend: a few filed already, and new ones taken in one multipart POST or
// through a resumable upload for the three purchase targets. A file sent twice to the same
// record is refused as "duplicate_file". Kept in memory for the run.
namespace demo {

// Registers the attachment and purchase upload paths under `api`; call it before the
// supply paths and before any other handler of "/uploads".
void addPurchaseAttachments(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
