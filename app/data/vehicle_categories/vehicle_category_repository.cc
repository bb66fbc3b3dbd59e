/*
 * Lists and creates vehicle categories over the API. The class only passes its arguments to two
 * coroutines, which fetch the JSON, run the fetch through guardApi for its failures, and build
 * categories from the answer.
 */
#include "data/vehicle_categories/vehicle_category_repository.h"

#include <http/http_request.h>
#include <json/json_lists.h>
#include <json/json_members.h>

#include <nlohmann/json.hpp>

#include "base/api/guard_api.h"
#include "base/api/kavri_api.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

// The parameters are taken by value because the coroutine still uses them after its caller has
// returned.
fw::Task<std::vector<VehicleCategory>> listCategories(std::shared_ptr<KavriApi> api, std::string orgId,
                                                      fw::Cancellable cancellable) {
  fw::HttpRequest request = fw::HttpRequest::make("GET", "/vehicle-categories");
  request.query = {{"orgId", std::move(orgId)}};
  fw::Task<fw::Json> fetching = wire::fetchJson(std::move(api), std::move(request), std::move(cancellable));
  fw::Task<fw::Json> guarded = guardApi(std::move(fetching));
  const fw::Json answer = co_await std::move(guarded);
  std::vector<VehicleCategory> categories;
  // An answer that is not an object gives an empty list, not an error.
  if (answer.is_object())
    for (const fw::Json& entry : fw::json::listOfObjects(answer, "categories"))
      categories.push_back(VehicleCategory::fromJson(entry));
  co_return categories;
}

fw::Task<VehicleCategory> createCategory(std::shared_ptr<KavriApi> api, fw::Json body) {
  fw::Task<fw::Json> fetching =
      wire::fetchJson(std::move(api), fw::HttpRequest::post("/vehicle-categories", fw::HttpBody::json(body)));
  fw::Task<fw::Json> guarded = guardApi(std::move(fetching));
  const fw::Json answer = co_await std::move(guarded);
  // Without a "category" object the result has an empty id, so a returned category alone does not
  // prove that the server sent one.
  co_return VehicleCategory::fromJson(fw::json::objectOrEmpty(answer, "category"));
}

}  // namespace

DioVehicleCategoryRepository::DioVehicleCategoryRepository(std::shared_ptr<KavriApi> api) : api_(std::move(api)) {}

fw::Task<std::vector<VehicleCategory>> DioVehicleCategoryRepository::list(std::string orgId,
                                                                          fw::Cancellable cancellable) const {
  // The task gets its own share of the API client and does not depend on this repository staying
  // alive.
  return listCategories(api_, std::move(orgId), std::move(cancellable));
}

fw::Task<VehicleCategory> DioVehicleCategoryRepository::create(std::string orgId, VehicleCategoryDraft draft) const {
  // The body is built before the task exists, so neither the draft nor the organisation id has to
  // outlive this call.
  return createCategory(api_, draft.toCreate(orgId));
}

}  // namespace app
