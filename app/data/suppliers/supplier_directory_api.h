#pragma once

#include <async/task.h>
#include <http/url_encoding.h>

#include <optional>
#include <string>

#include "data/office/office_api.h"
#include "data/suppliers/directory_records.h"
#include "data/suppliers/item_suppliers.h"
#include "data/suppliers/supplier_360.h"
#include "json/json.h"

namespace fw {
class ProviderContainer;
}

namespace app::suppliers {

using app::office::Cached;

// The supplier directory's reads and writes. Every request names the organisation in
// force first ("orgId"), sets the online flag by its outcome, and puts each id into its
// path as one encoded segment. Reads keep the last good answer as a saved copy
// ("supdir.cache." + key) and give it back, dated, when the server cannot be reached;
// writes are neither kept nor queued, and every POST carries an "Idempotency-Key" (the
// caller's, or a fresh one).
class SupplierDirectoryApi {
 public:
  virtual ~SupplierDirectoryApi() = default;

  virtual fw::Task<Cached<DirectoryPage>> directory(DirectoryQuery query) = 0;
  virtual fw::Task<Cached<Supplier360>> supplier360(std::string id) = 0;
  virtual fw::Task<Cached<ItemSuppliers>> itemSuppliers(std::string stockItemId) = 0;
  virtual fw::Task<Cached<CrossOffersPage>> crossOffers(CrossOfferQuery query) = 0;
  // "ACCEPTED" or "REJECTED"; the answer is the server's body.
  virtual fw::Task<fw::Json> setOfferStatus(std::string offerId, std::string status) = 0;
  virtual fw::Task<SupplierOffer> logOffer(std::string supplierId, fw::Json payload, std::string key) = 0;
  virtual fw::Task<SupplierCatalogItem> addCatalogItem(std::string supplierId, fw::Json payload, std::string key) = 0;
  virtual fw::Task<fw::Json> removeCatalogItem(std::string catalogLineId) = 0;
  // The new draft order's id; "" when the answer names none.
  virtual fw::Task<std::string> convertOfferToOrder(std::string supplierId, std::string offerId, std::string key) = 0;
};

// The directory over the shared API client and the offline store of the container.
class DioSupplierDirectoryApi : public SupplierDirectoryApi {
 public:
  explicit DioSupplierDirectoryApi(fw::ProviderContainer& container);

  fw::Task<Cached<DirectoryPage>> directory(DirectoryQuery query) override;
  fw::Task<Cached<Supplier360>> supplier360(std::string id) override;
  fw::Task<Cached<ItemSuppliers>> itemSuppliers(std::string stockItemId) override;
  fw::Task<Cached<CrossOffersPage>> crossOffers(CrossOfferQuery query) override;
  fw::Task<fw::Json> setOfferStatus(std::string offerId, std::string status) override;
  fw::Task<SupplierOffer> logOffer(std::string supplierId, fw::Json payload, std::string key) override;
  fw::Task<SupplierCatalogItem> addCatalogItem(std::string supplierId, fw::Json payload, std::string key) override;
  fw::Task<fw::Json> removeCatalogItem(std::string catalogLineId) override;
  fw::Task<std::string> convertOfferToOrder(std::string supplierId, std::string offerId, std::string key) override;

  // "orgId" of the organisation in force (when set), then `extra`.
  fw::QueryParameters query(const fw::QueryParameters& extra = {}) const;

 private:
  fw::Task<fw::Json> call(std::string method, std::string path, std::optional<fw::Json> body,
                          std::optional<std::string> key, fw::QueryParameters extra) const;
  fw::Task<fw::Json> post(std::string path, fw::Json body, std::optional<std::string> key) const;
  template <class T>
  fw::Task<Cached<T>> read(std::string cacheKey, std::string path, T (*parse)(const fw::Json&),
                           fw::QueryParameters extra = {});

  fw::ProviderContainer* container_;
};

}  // namespace app::suppliers
