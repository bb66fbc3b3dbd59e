#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <memory>
#include <string>
#include <vector>

#include "data/fleet/driver.h"
#include "data/fleet/driver_file_records.h"
#include "data/fleet/driver_file_repository.h"

namespace app {

// The driver file's repository, over the container's API client (a new client gives a new
// repository).
extern const fw::Provider<std::shared_ptr<DioDriverFileRepository>> driverFileRepositoryProvider;

// The driver record, keyed by driver id: from the offline store when it is open for the
// effective organisation, its "drivers" scope is ready and it holds the driver's row
// (recomputed whenever that scope changes, nothing sent); from the server otherwise.
// Released when no screen watches it.
extern const fw::FutureProviderFamily<Driver, std::string> driverDetailProvider;

// The records of one driver's file, keyed by driver id, each from its repository list;
// a failure is the value's error. Released when no screen watches them, so that a driver
// file opened again loads afresh.
extern const fw::FutureProviderFamily<std::vector<DriverLicense>, std::string> driverLicensesProvider;
extern const fw::FutureProviderFamily<std::vector<DriverCertification>, std::string> driverCertificationsProvider;
extern const fw::FutureProviderFamily<std::vector<DriverContact>, std::string> driverContactsProvider;
extern const fw::FutureProviderFamily<std::vector<DriverDocument>, std::string> driverDocumentsProvider;
extern const fw::FutureProviderFamily<std::vector<DriverAssignment>, std::string> driverAssignmentsProvider;

// One page (from 1) of a driver's paged history lists.
struct DriverPage {
  std::string driverId;
  int page = 1;
  bool operator==(const DriverPage&) const = default;
};

// The incidents and availability periods of one page, from the server only. Released when
// no screen watches them; a tab's reload invalidates each family as a whole.
extern const fw::FutureProviderFamily<std::vector<DriverIncident>, DriverPage> driverIncidentsProvider;
extern const fw::FutureProviderFamily<std::vector<AvailabilityEntry>, DriverPage> driverAvailabilityProvider;

// What the user may do with driver files in the effective organisation, recomputed with
// his rights: read a file and its assignments ("drivers.read"), edit its records and
// documents ("drivers.update"), assign and end assignments ("missions.manage").
extern const fw::Provider<bool> canReadDriverFileProvider;
extern const fw::Provider<bool> canReadAssignmentsProvider;
extern const fw::Provider<bool> canEditDriverFileProvider;
extern const fw::Provider<bool> canManageDriverDocumentsProvider;
extern const fw::Provider<bool> canManageAssignmentsProvider;

}  // namespace app
