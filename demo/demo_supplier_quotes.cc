#include "demo_supplier_quotes.h"

#include <nlohmann/json.hpp>

#include <memory>

#include "demo_common.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

}  // namespace

void addSupplierQuotes(testsupport::LoopbackServer& server, const std::string& api) {
  auto recorded = std::make_shared<int>(0);
  const std::string prefix = api + "/purchasing/requests/";
  server.on("POST", prefix + "*", [recorded, prefix](const RecordedRequest& request) {
    const std::vector<std::string> parts = segmentsAfter(request.path, prefix);
    if (parts.size() != 2 || parts[1] != "quotes") return LoopbackReply::notMine();
    Json quote = bodyOf(request);
    if (quote.value("supplierId", std::string()).empty() || !quote.contains("totalAmount") ||
        !quote["totalAmount"].is_number() || quote["totalAmount"].get<double>() < 0)
      return LoopbackReply::json(422, R"({"error":"invalid","message":"A supplier and an amount are required."})");
    quote["id"] = "quote-new-" + std::to_string(++*recorded);
    quote["requestId"] = parts[0];
    return LoopbackReply::json(201, Json{{"quote", quote}}.dump());
  });
}

}  // namespace demo
