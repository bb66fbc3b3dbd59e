#pragma once

#include <async/task.h>
#include <glibmm/datetime.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "json/json.h"

namespace app {

class LocalStore;

// A trip's delivery note composed from the offline store; none when the store cannot
// give it: the trips scope has no snapshot yet (a synchronisation run is then started,
// not awaited, so that the next read can be local) or the trip is not held. `now` gives
// the instant the time limit is measured at, read once.
fw::Task<std::optional<fw::Json>> localDeliveryNote(std::shared_ptr<LocalStore> store, std::string tripId,
                                                    std::function<Glib::DateTime()> now = {});

}  // namespace app
