#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "support/loopback_server.h"
#include "support/recorded_request.h"

// The supplier directory of the demonstration backend: sixty-odd suppliers in five
// categories (active ones, prospects and blocked ones, some preferred for items) with
// their purchasing figures, searched by name or code or by what they sell, filtered and
// paged as the server would; each supplier's full view (catalogue over the store's items,
// open, expired and accepted offers, a purchase history with its CSV export, figures and
// evaluations), whose catalogue lines, logged offers and offer decisions the demo keeps.
namespace demo {

// The answer to GET "<api>/stock/items/<id>/suppliers": who sells the item, and their
// offers on it as the demo's writes left them.
testsupport::LoopbackReply itemSuppliersReply(const testsupport::RecordedRequest& request, const std::string& api);

// The name of directory supplier `id`, or the id itself when there is no such supplier.
std::string demoSupplierName(const std::string& id);
// Directory offer `id` with its lines, as the demo's writes left it, if there is one.
std::optional<nlohmann::json> directoryOffer(const std::string& id);
// The directory's own answers, for the office's register, which answers the same paths
// first: the directory page (GET "<api>/suppliers"), one supplier's full view and its
// history (GET "<api>/suppliers/<id>..."), and the catalogue and offer writes (POST
// "<api>/suppliers/<id>/..."); and its supplier rows as they start.
testsupport::LoopbackReply directoryReply(const testsupport::RecordedRequest& request);
testsupport::LoopbackReply supplierViewReply(const testsupport::RecordedRequest& request, const std::string& api);
testsupport::LoopbackReply supplierWriteReply(const testsupport::RecordedRequest& request, const std::string& api);
const nlohmann::json& directorySupplierRows();

// Registers the directory paths under `api`; call it before the office's.
void addSuppliers(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
