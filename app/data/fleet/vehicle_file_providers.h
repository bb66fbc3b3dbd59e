#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <memory>
#include <string>
#include <vector>

#include "data/fleet/vehicle_file_records.h"
#include "data/fleet/vehicle_file_repository.h"

namespace app {

// The vehicle file's repository, over the container's API client (a new client gives a
// new repository).
extern const fw::Provider<std::shared_ptr<VehicleFileRepository>> vehicleFileRepositoryProvider;

// What the user may do with vehicles in the effective organisation, recomputed with his
// rights: read a vehicle's file ("vehicles.read", or "vehicles.read_assigned" for the
// vehicles he is given), change its records ("vehicles.update"), create vehicles
// ("vehicles.create").
extern const fw::Provider<bool> canReadVehicleFileProvider;
extern const fw::Provider<bool> canUpdateVehicleProvider;
extern const fw::Provider<bool> canCreateVehicleProvider;

// A vehicle's specifications, keyed by vehicle id; released when no screen watches them.
extern const fw::FutureProviderFamily<std::vector<VehicleSpec>, std::string> vehicleSpecsProvider;

// One page (from 1) of one vehicle's history.
struct VehicleFilePage {
  int page = 1;
  std::string vehicleId;

  bool operator==(const VehicleFilePage&) const = default;
};

// The pages of a vehicle's inspections, odometer readings and status changes: every page
// of every vehicle is its own entry, loaded once and released when no screen watches it.
// Nothing reloads them but an invalidation of the whole family.
extern const fw::FutureProviderFamily<std::vector<VehicleInspection>, VehicleFilePage> vehicleInspectionsProvider;
extern const fw::FutureProviderFamily<std::vector<OdometerReading>, VehicleFilePage> vehicleOdometerProvider;
extern const fw::FutureProviderFamily<std::vector<VehicleStatusChange>, VehicleFilePage> vehicleStatusHistoryProvider;

}  // namespace app

template <>
struct std::hash<app::VehicleFilePage> {
  std::size_t operator()(const app::VehicleFilePage& key) const noexcept {
    return fw::hashValues(key.page, key.vehicleId);
  }
};
