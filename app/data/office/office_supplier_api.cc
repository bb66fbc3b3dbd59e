// The supplier register's requests of the office client.
#include <state/provider_container.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "base/api/record_route.h"
#include "data/office/office_api.h"
#include "data/orgs/org_providers.h"

namespace app::office {

// The id is part of the first argument, so two suppliers never share that key.
fw::Task<Cached<SupplierDetail>> OfficeApi::supplier(std::string id) {
  return read("supplier." + id, requestPath("/suppliers/", id), &SupplierDetail::fromJson);
}

fw::Task<Supplier> OfficeApi::updateSupplier(std::string id, fw::Json body, std::string key, bool confirmDuplicate) {
  // Setting a key on a JSON text or array would throw, so a body that is not an object is replaced
  // by an empty one.
  fw::Json copy = body.is_object() ? body : fw::Json::object();
  if (confirmDuplicate) copy["confirmDuplicate"] = true;
  fw::Task<fw::Json> patching = patch(requestPath("/suppliers/", id), std::move(copy), std::move(key));
  const fw::Json answer = co_await std::move(patching);
  // The answer may hold the supplier under "supplier" or be the supplier itself; supplierOf takes
  // both.
  co_return supplierOf(answer);
}

fw::Task<SaveOutcome> OfficeApi::createSupplier(SupplierDraft draft, bool confirmDuplicate, std::string key) {
  // The organisation is the one in effect when the task runs this line, not one held by the draft.
  fw::Json body = draft.toCreateJson(container_->read(effectiveOrgIdProvider));
  if (confirmDuplicate) body["confirmDuplicate"] = true;
  fw::Task<SaveOutcome> creating =
      createOrQueue(std::move(body), std::move(key), "supplier", fw::trimmedText(draft.name), "/suppliers");
  co_return co_await std::move(creating);
}

fw::Task<fw::Json> OfficeApi::evaluateSupplier(std::string id, fw::Json body, std::string key) {
  return post(requestPath("/suppliers/", id, "/evaluations"), std::move(body), std::move(key));
}

}  // namespace app::office
