#pragma once

// Everything a feature needs to declare providers and to use them.
//
// A provider is a global description; its state lives in a container:
//
//   inline const auto vehiclesProvider = fw::FutureProvider<std::vector<Vehicle>>(
//       [](fw::Ref& ref) { return loadVehicles(ref.watch(apiProvider)); });
//
// Builders capture nothing and name other providers directly, so that the order in which
// globals are initialised never matters. A future builder returns the task of a free
// coroutine that takes its inputs by value. A widget owns a fw::WidgetRef as its last
// member, makes its first build through WidgetRef::rebuild() and reads through that Ref.
#include "state/async_value.h"
#include "state/change_notifier.h"
#include "state/change_notifier_provider.h"
#include "state/family.h"
#include "state/future_provider.h"
#include "state/lifespan.h"
#include "state/override.h"
#include "state/provider.h"
#include "state/provider_container.h"
#include "state/ref.h"
#include "state/selected.h"
#include "state/state_controller.h"
#include "state/state_notifier.h"
#include "state/state_notifier_provider.h"
#include "state/state_provider.h"
#include "state/stream_provider.h"
#include "state/widget_ref.h"
