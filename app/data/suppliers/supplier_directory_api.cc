/*
 * Carries out the supplier directory's requests. Each one goes through `call`, which adds the
 * organisation and hands it to sendJson; writes with a body pass through `post` first, which
 * settles their key, and loads pass through `read`, which adds the saved copy and the parsing. The
 * container pointer is the only state: the API client and the organisation are looked up in it
 * anew for each request.
 */
#include "data/suppliers/supplier_directory_api.h"

#include <http/http_request.h>
#include <state/provider_container.h>

#include <nlohmann/json.hpp>

#include "base/api/api_provider.h"
#include "base/api/record_route.h"
#include "data/office/office_records.h"
#include "data/office/saved_copies.h"
#include "data/orgs/org_providers.h"
#include "data/supply/supply_coercers.h"
#include "data/sync/ids.h"
#include "data/wire/api_fetch.h"
#include "data/wire/online_mark.h"

namespace app::suppliers {

namespace read = app::supply::read;

namespace {

constexpr const char* kLogPrefix = "supplier directory: ";
// Sets these copies apart from others in the same store. Changing it, or the keys built below,
// leaves copies saved earlier unfound.
const std::string kCachePrefix = "supdir.cache.";

// The parameters are taken by value because a coroutine keeps them in its frame; references could
// dangle while it is suspended.
fw::Task<fw::Json> sendJson(std::shared_ptr<KavriApi> api, wire::OnlineMark mark, fw::HttpRequest request) {
  co_return co_await wire::markingOnline(mark, wire::fetchJson(std::move(api), std::move(request)));
}

// The object under `wrapper`, or the answer itself when that is no object.
fw::Json wrapped(const fw::Json& answer, const char* wrapper) {
  // {"offer": {"id": "7"}} gives the inner object; a bare {"id": "7"} has nothing under "offer"
  // and is read as a whole.
  const fw::Json& inner = read::at(answer, wrapper);
  if (inner.is_object()) return inner;
  return read::map(answer);
}

}  // namespace

// The container is not owned and must outlive this object.
DioSupplierDirectoryApi::DioSupplierDirectoryApi(fw::ProviderContainer& container) : container_(&container) {}

fw::QueryParameters DioSupplierDirectoryApi::query(const fw::QueryParameters& extra) const {
  fw::QueryParameters parameters;
  const std::optional<std::string> orgId = container_->read(effectiveOrgIdProvider);
  // An empty id counts as no organisation, and the parameter is then left out. Names in `extra`
  // are not checked against it.
  if (orgId && !orgId->empty()) parameters.emplace_back("orgId", *orgId);
  for (const auto& parameter : extra) parameters.push_back(parameter);
  return parameters;
}

// Not a coroutine: the request, organisation included, is complete when this returns, so a change
// of organisation before the task is awaited does not alter it.
fw::Task<fw::Json> DioSupplierDirectoryApi::call(std::string method, std::string path, std::optional<fw::Json> body,
                                                 std::optional<std::string> key, fw::QueryParameters extra) const {
  fw::HttpRequest request = fw::HttpRequest::make(std::move(method), std::move(path));
  request.query = query(extra);
  if (body) request.body = fw::HttpBody::json(*body);
  if (key) request.headers.set("Idempotency-Key", *key);
  return sendJson(container_->read(apiProvider), wire::OnlineMark(*container_), std::move(request));
}

fw::Task<fw::Json> DioSupplierDirectoryApi::post(std::string path, fw::Json body,
                                                 std::optional<std::string> key) const {
  // A null body is sent as {}, so a POST made here always has a JSON object or whatever value the
  // caller gave.
  if (body.is_null()) body = fw::Json::object();
  // An empty key is treated like a missing one. Two calls without a key get different keys, so a
  // caller that wants a repeat recognised must pass the same key again.
  if (!key || key->empty()) key = newUuidV4();
  return call("POST", std::move(path), std::move(body), std::move(key), {});
}

// `parse` runs on the JSON whether it came from the server or from the copy, so a change to a
// parser must still cope with answers saved before it.
template <class T>
fw::Task<Cached<T>> DioSupplierDirectoryApi::read(std::string cacheKey, std::string path, T (*parse)(const fw::Json&),
                                                  fw::QueryParameters extra) {
  fw::Task<fw::Json> request = call("GET", std::move(path), std::nullopt, std::nullopt, std::move(extra));
  auto [body, at] =
      co_await office::readThroughCopy(container_, kCachePrefix + cacheKey, std::move(request), kLogPrefix);
  co_return Cached<T>{parse(body), std::move(at)};
}

fw::Task<Cached<DirectoryPage>> DioSupplierDirectoryApi::directory(DirectoryQuery query) {
  return read("directory." + query.filterKey(), "/suppliers", &DirectoryPage::parse, query.toQuery());
}

fw::Task<Cached<Supplier360>> DioSupplierDirectoryApi::supplier360(std::string id) {
  return read("supplier360." + id, requestPath("/suppliers/", id), &Supplier360::parse);
}

fw::Task<Cached<ItemSuppliers>> DioSupplierDirectoryApi::itemSuppliers(std::string stockItemId) {
  return read("item-suppliers." + stockItemId, requestPath("/stock/items/", stockItemId, "/suppliers"),
              &ItemSuppliers::parse);
}

fw::Task<Cached<CrossOffersPage>> DioSupplierDirectoryApi::crossOffers(CrossOfferQuery query) {
  // The filter is part of the key, so each choice has its own copy: item "42" with only valid
  // offers is kept under "supdir.cache.offers.42....true".
  return read("offers." + query.stockItemId + "...." + (query.validOnly ? "true" : "false"), "/purchasing/offers",
              &CrossOffersPage::parse, query.toQuery());
}

fw::Task<fw::Json> DioSupplierDirectoryApi::setOfferStatus(std::string offerId, std::string status) {
  // No key is passed, so each call gets a fresh one from `post`.
  return post(requestPath("/purchasing/offers/", offerId, "/status"), fw::Json{{"status", std::move(status)}},
              std::nullopt);
}

fw::Task<SupplierOffer> DioSupplierDirectoryApi::logOffer(std::string supplierId, fw::Json payload, std::string key) {
  fw::Task<fw::Json> sending =
      post(requestPath("/suppliers/", supplierId, "/offers"), std::move(payload), std::move(key));
  const fw::Json answer = co_await std::move(sending);
  // The record is built from the server's answer, not from the payload that was sent.
  co_return SupplierOffer::fromJson(wrapped(answer, "offer"));
}

fw::Task<SupplierCatalogItem> DioSupplierDirectoryApi::addCatalogItem(std::string supplierId, fw::Json payload,
                                                                      std::string key) {
  fw::Task<fw::Json> sending =
      post(requestPath("/suppliers/", supplierId, "/catalog"), std::move(payload), std::move(key));
  const fw::Json answer = co_await std::move(sending);
  co_return SupplierCatalogItem::fromJson(wrapped(answer, "catalogItem"));
}

fw::Task<fw::Json> DioSupplierDirectoryApi::removeCatalogItem(std::string catalogLineId) {
  // Goes to `call` directly, as it has neither a body nor a key.
  return call("DELETE", requestPath("/supplier-catalog/", catalogLineId), std::nullopt, std::nullopt, {});
}

fw::Task<std::string> DioSupplierDirectoryApi::convertOfferToOrder(std::string supplierId, std::string offerId,
                                                                   std::string key) {
  // Of the offer, only its id is passed on. The organisation goes into the payload here and also
  // into the query, through `call`.
  const fw::Json body = office::buildOrderCreatePayload(container_->read(effectiveOrgIdProvider), supplierId,
                                                        std::nullopt, {}, std::nullopt, offerId);
  fw::Task<fw::Json> sending = post("/purchasing/orders", body, std::move(key));
  const fw::Json answer = co_await std::move(sending);
  const fw::Json order = wrapped(answer, "order");
  // Before "::" a function name is not considered, so `read` means the namespace here and not the
  // member template. `id` refers into `order`, which must stay alive until the return.
  const fw::Json& id = read::at(order, "id");
  co_return id.is_null() ? std::string() : read::s(id);
}

}  // namespace app::suppliers
