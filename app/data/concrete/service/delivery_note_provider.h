#pragma once

#include <async/task.h>
#include <state/state.h>

#include <memory>

#include "data/concrete/domain/delivery_note_data.h"
#include "data/concrete/domain/plan_keys.h"
#include "json/json.h"

namespace app {

class KavriApi;

// The server's delivery note of a trip: "/concrete-trips/{id}/delivery-note", or
// "/client/trips/{id}/delivery-note" for the customer portal. A missing or null
// "deliveryNote" is an empty note; one that is not an object fails with a FormatError.
fw::Task<fw::Json> remoteDeliveryNote(std::shared_ptr<KavriApi> api, TripMediaScope scope,
                                      fw::Cancellable cancellable = {});

// A trip's delivery note, dropped when nobody watches it. On the plant side the note
// composed from the offline store wins whenever the store is open and holds the trip,
// online too; otherwise, and always for the customer portal, the server's.
extern const fw::FutureProviderFamily<DeliveryNoteData, TripMediaScope> deliveryNoteProvider;

}  // namespace app
