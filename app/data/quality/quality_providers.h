#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <memory>
#include <string>
#include <vector>

#include "data/quality/nc_api.h"

namespace app {

// The quality client, kept for the container's life.
extern const fw::Provider<std::shared_ptr<const NcApi>> ncApiProvider;

// The non-conformities of the effective organisation; empty, without a request, when
// there is none. Disposed when nobody watches; reloads when the organisation changes.
extern const fw::FutureProvider<std::vector<NonConformity>> nonConformitiesProvider;
// One non-conformity with its actions and history, keyed by its id.
extern const fw::FutureProviderFamily<NcDetail, std::string> nonConformityProvider;
// The signed-in customer's complaints.
extern const fw::FutureProvider<std::vector<QualityComplaint>> clientComplaintsProvider;
// One of them, keyed by its id.
extern const fw::FutureProviderFamily<QualityComplaint, std::string> clientComplaintProvider;

}  // namespace app
