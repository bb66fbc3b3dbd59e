/*
 * Ties the supplier client to the container's providers. Each family load gets the client from
 * clientFor, which also makes the load depend on the organisation, and then starts one read; the
 * suppliers of an item pass through emptyWhenUnknown as well.
 */
#include "data/suppliers/supplier_directory_providers.h"

#include <state/ref.h>

#include <exception>

#include "data/orgs/org_providers.h"
#include "data/wire/api_fetch.h"

namespace app::suppliers {

namespace {

std::shared_ptr<SupplierDirectoryApi> clientFor(fw::Ref& ref) {
  // The value is not used: watching it is what makes the load run again when the organisation
  // changes.
  ref.watch(effectiveOrgIdProvider);
  return ref.read(supplierDirectoryApiProvider);
}

fw::Task<Cached<ItemSuppliers>> emptyWhenUnknown(fw::Task<Cached<ItemSuppliers>> reading) {
  std::exception_ptr failure;
  try {
    co_return co_await std::move(reading);
  } catch (...) {
    failure = std::current_exception();
  }
  // Any failure other than not-found is rethrown unchanged, so whoever watches still sees it.
  if (!wire::isNotFound(failure)) std::rethrow_exception(failure);
  // No date is given, as this value is not a saved copy.
  co_return Cached<ItemSuppliers>{ItemSuppliers{}, std::nullopt};
}

}  // namespace

const fw::Provider<std::shared_ptr<SupplierDirectoryApi>> supplierDirectoryApiProvider(
    [](fw::Ref& ref) -> std::shared_ptr<SupplierDirectoryApi> {
      return std::make_shared<DioSupplierDirectoryApi>(ref.container());
    });

const fw::FutureProviderFamily<Cached<Supplier360>, std::string> supplier360Provider(
    [](fw::Ref& ref, const std::string& id) { return clientFor(ref)->supplier360(id); }, fw::Lifespan::autoDispose);

const fw::FutureProviderFamily<Cached<ItemSuppliers>, std::string> itemSuppliersProvider(
    [](fw::Ref& ref, const std::string& id) { return emptyWhenUnknown(clientFor(ref)->itemSuppliers(id)); },
    fw::Lifespan::autoDispose);

const fw::FutureProviderFamily<Cached<CrossOffersPage>, CrossOfferQuery> crossOffersProvider(
    [](fw::Ref& ref, const CrossOfferQuery& query) { return clientFor(ref)->crossOffers(query); },
    fw::Lifespan::autoDispose);

}  // namespace app::suppliers
