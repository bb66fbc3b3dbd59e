#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "data/fleet/driver.h"
#include "data/fleet/driver_invite_result.h"
#include "data/fleet/vehicle_detail.h"
#include "json/json.h"

namespace fw {
class Ref;
}

// The writes of the fleet registry screens. Each takes the calling screen's provider
// reader first and reads what it needs through it before it returns its task, so the
// task never touches the reader again. None invalidates a provider: the screen that
// wrote does. Only the general vehicle update can be queued offline; every other write
// goes straight to the server and fails without a connection. A write's requests end in
// flight with fw::CancelledError when `cancellable` is cancelled; without one, when the
// reader's owner goes (Ref::cancellable: the screen, or the provider's computation).
namespace app {

class LocalStore;

fw::Task<Driver> createDriver(fw::Ref& ref, std::string name, std::string orgId,
                              std::optional<std::string> phone = std::nullopt, fw::Cancellable cancellable = {});
fw::Task<DriverInviteResult> inviteDriver(fw::Ref& ref, std::string driverId, std::string email,
                                          fw::Cancellable cancellable = {});
fw::Task<void> deleteDriver(fw::Ref& ref, std::string driverId, fw::Cancellable cancellable = {});
fw::Task<Driver> renameDriver(fw::Ref& ref, std::string driverId, std::string name, fw::Cancellable cancellable = {});
fw::Task<void> setDriverPhone(fw::Ref& ref, std::string driverId, std::optional<std::string> phone,
                              fw::Cancellable cancellable = {});
// The profile request, then a rename and a phone change for whichever of the two the
// server's answer did not take: older servers ignore one of them. The result carries
// the requested name and phone.
fw::Task<Driver> updateDriverIdentity(fw::Ref& ref, std::string driverId, std::string name,
                                      std::optional<std::string> phone, fw::Cancellable cancellable = {});
fw::Task<void> setVehicleStatus(fw::Ref& ref, std::string vehicleId, std::optional<std::string> reason,
                                std::string status, fw::Cancellable cancellable = {});

// `changes` holds only the members the user changed (null clears one).
fw::Task<VehicleDetail> updateVehicle(fw::Ref& ref, std::string vehicleId, fw::Json changes,
                                      fw::Cancellable cancellable = {});
// With the vehicle in the offline store, the change is written there and queued, and
// the result is the local row with the change applied; it is sent at the next
// synchronisation run. A vehicle that was deleted on this desktop (its row is a queued
// tombstone) refuses the change with an ApiFailure whose error is
// "vehicle_deleted_locally": a change is never both queued and sent. Without the vehicle
// in the store, the change is sent at once. A queued change completes once the run that
// sends it has ended, unless the desktop is known to be offline; a change the server
// refused then fails with the refusal in words (awaitQueuedSend), the local row already
// back to the server's.
fw::Task<VehicleDetail> updateVehicleWith(fw::Ref& ref, std::string vehicleId, fw::Json changes,
                                          fw::Cancellable cancellable = {});
// Whether a change of the vehicle waits in the offline store's outbox to be sent.
fw::Task<bool> vehicleChangeWaiting(std::shared_ptr<LocalStore> store, std::string vehicleId);

// The text to show for a failed request: the "message" of a JSON object answer (its
// "error" when "message" is absent or null) when that is non-empty text, else `fallback`.
std::string apiErrorMessage(const std::exception_ptr& error, const std::string& fallback);
std::string apiErrorMessage(const std::exception& error, const std::string& fallback);

}  // namespace app
