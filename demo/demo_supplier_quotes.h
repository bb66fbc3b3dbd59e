#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "support/loopback_server.h"

// The supplier quotes of the demonstration backend, kept while it runs: the quotes of the
// approved requests (two requests, one already quoted by three suppliers), each recorded
// quote with its id and supplier name, the comparisons saved, the quote chosen with its
// reason, and the orders made from quotes. A quote without a supplier or with a negative
// total is refused, and so is a choice of a quote the request does not have.
namespace demo {

// Registers the quote paths under `api`; call it before the supply's request paths, which
// it leaves every other request to.
void addSupplierQuotes(testsupport::LoopbackServer& server, const std::string& api);

// Puts the quotes, comparisons, choice and orders of request `requestId` into its detail
// answer (`detail` holds the request under "request").
void addQuoteParts(const std::string& requestId, nlohmann::json& detail);

// The unit price that quote `quoteId` gives request line `lineId`, if it gives one.
std::optional<double> quotedUnitPrice(const std::string& quoteId, const std::string& lineId);

// Files an order made from a request's quote among that request's orders.
void noteQuoteOrder(const std::string& requestId, const nlohmann::json& order);

}  // namespace demo
