#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "print_backend.h"

// The computer's CUPS printers and direct printing on one of them. These calls block on
// the CUPS server, so the handler runs them on a worker thread of GIO's pool; they touch
// nothing but their arguments and CUPS's own per-thread state.
namespace cups_printers {

// Every queue of the CUPS server as {"name", "url", "isDefault", "location", "comment",
// "model", "available"}; an empty list when no server answers.
nlohmann::json list();

// Sends `pdf` as one job titled `title` to the queue `printer`. True when the queue took
// the job, false when it refused it (an unknown or stopped queue). Throws
// engine::ChannelError with kPrintingUnavailableCode when the server cannot be reached.
bool printPdf(const std::string& printer, const std::string& title, const std::string& pdf);

}  // namespace cups_printers
