// The customer search's write of ProductionApi.
#include <http/http_request.h>
#include <json/json_members.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include <utility>

#include "data/production/production_api.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

// The coroutine owns the body and the API pointer, so the caller's copies may go before the answer
// comes. A null or absent "customer" reads as an empty object, and its missing id then gives "".
fw::Task<std::string> postCustomer(std::shared_ptr<KavriApi> api, fw::Json body, fw::Cancellable cancellable) {
  auto posting = wire::fetchJson(std::move(api), fw::HttpRequest::make("POST", "/customers", fw::HttpBody::json(body)),
                                 std::move(cancellable));
  const fw::Json answer = co_await posting;
  co_return fw::json::text(fw::json::nullableObjectOrEmpty(answer, "customer", "answer "), "id");
}

}  // namespace

fw::Task<std::string> ProductionApi::createCustomer(bool confirmDuplicate, std::string name, std::string phone,
                                                    std::string taxId, fw::Cancellable cancellable) const {
  fw::Json body = fw::Json::object();
  // The key is sent even without an organisation, as an explicit null.
  body["orgId"] = orgId_ ? fw::Json(*orgId_) : fw::Json(nullptr);
  body["name"] = fw::trimmedText(name);
  // Testing the trimmed text makes a phone of spaces count as not given. The name above has no
  // such test: a blank one is sent as "".
  if (const std::string p = fw::trimmedText(phone); !p.empty()) body["phone"] = p;
  if (const std::string t = fw::trimmedText(taxId); !t.empty()) body["taxId"] = t;
  if (confirmDuplicate) body["confirmDuplicate"] = true;
  return postCustomer(api_, std::move(body), std::move(cancellable));
}

}  // namespace app
