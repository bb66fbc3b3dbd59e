#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <memory>
#include <string>

#include "data/suppliers/supplier_directory_api.h"

// The loads of the supplier directory. Each but the client is dropped when nobody watches
// it and watches the organisation in force, so that a change of organisation loads it
// again. The directory screen asks the client itself and keeps its pages.
namespace app::suppliers {

// The one client, kept for the container's life.
extern const fw::Provider<std::shared_ptr<SupplierDirectoryApi>> supplierDirectoryApiProvider;
extern const fw::FutureProviderFamily<Cached<Supplier360>, std::string> supplier360Provider;
// An item the server does not know (404) has no suppliers: the empty value, not a failure.
extern const fw::FutureProviderFamily<Cached<ItemSuppliers>, std::string> itemSuppliersProvider;
extern const fw::FutureProviderFamily<Cached<CrossOffersPage>, CrossOfferQuery> crossOffersProvider;

}  // namespace app::suppliers
