#pragma once

#include <string>

#include "support/loopback_server.h"

// The supplier invoices of the demonstration backend: a list in every status (one overdue,
// one disputed, one paid), each invoice with the accepted value of its order, and the
// writes that record one (a number already recorded for its supplier is refused), approve
// one (only from received, matched or disputed) and pay one (only once approved). The
// invoices live as long as the backend runs.
namespace demo {

// Registers the invoice paths under `api`; call it before any catch-all route and before
// the office's other paths.
void addSupplierInvoices(testsupport::LoopbackServer& server, const std::string& api);

// How many of the register's invoices are disputed now, as the supply hub counts them.
int demoInvoicesDisputed();

}  // namespace demo
