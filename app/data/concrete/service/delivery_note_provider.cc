/*
 * Gives a trip's delivery note from one of two sources. The provider picks the store by scope and
 * starts noteOf, which tries the note composed locally and turns to remoteDeliveryNote when there
 * is none. Both sources yield plain JSON that is wrapped in the same DeliveryNoteData, so watchers
 * see no difference between them.
 */
#include "data/concrete/service/delivery_note_provider.h"

#include <json/format_error.h>
#include <json/json_members.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "base/api/api_provider.h"
#include "base/api/guard_api.h"
#include "base/api/kavri_api.h"
#include "base/api/record_route.h"
#include "data/concrete/data/local_delivery_note.h"
#include "data/sync/store_providers.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

fw::Task<DeliveryNoteData> noteOf(std::shared_ptr<KavriApi> api, std::shared_ptr<LocalStore> store,
                                  TripMediaScope scope, fw::Cancellable cancellable) {
  // The store is null for the portal and can be null on the plant side too, so both are tested
  // before composing. An empty result falls through to the request below.
  if (!scope.client && store) {
    fw::Task<std::optional<fw::Json>> composing = localDeliveryNote(store, scope.tripId);
    std::optional<fw::Json> local = co_await std::move(composing);
    if (local) co_return DeliveryNoteData(std::move(*local));
  }
  fw::Task<fw::Json> fetching = remoteDeliveryNote(std::move(api), std::move(scope), std::move(cancellable));
  fw::Json remote = co_await std::move(fetching);
  co_return DeliveryNoteData(std::move(remote));
}

}  // namespace

fw::Task<fw::Json> remoteDeliveryNote(std::shared_ptr<KavriApi> api, TripMediaScope scope,
                                      fw::Cancellable cancellable) {
  const std::string path =
      (scope.client ? "/client/trips/" : "/concrete-trips/") + requestPath("", scope.tripId, "/delivery-note");
  fw::Task<fw::Json> fetching = wire::fetchJson(std::move(api), fw::HttpRequest::get(path), std::move(cancellable));
  fw::Task<fw::Json> guarded = guardApi(std::move(fetching));
  const fw::Json answer = co_await std::move(guarded);
  // Members are looked up only on an object, so an answer that is a list or a bare value counts as
  // having no note and gives an empty one.
  const fw::Json* note = answer.is_object() ? fw::json::member(answer, "deliveryNote") : nullptr;
  if (!note) co_return fw::Json::object();
  if (!note->is_object()) throw fw::FormatError("delivery note: deliveryNote is not an object");
  co_return *note;
}

const fw::FutureProviderFamily<DeliveryNoteData, TripMediaScope> deliveryNoteProvider([](fw::Ref& ref,
                                                                                         const TripMediaScope& scope) {
  // A portal scope never watches the store, so changes of that provider do not rebuild its note; a
  // plant scope is rebuilt by them.
  std::shared_ptr<LocalStore> store = scope.client ? nullptr : ref.watch(localStoreProvider);
  return noteOf(ref.watch(apiProvider), std::move(store), scope, ref.cancellable());
});

}  // namespace app
