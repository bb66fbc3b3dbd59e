#pragma once

#include <async/task.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/fleet/driver_invite_result.h"

namespace app {

// What the server holds of one driver as far as the driver dialog knows: it starts from
// the edited driver (or nothing, when creating) and takes each step that succeeded, so
// that saving again after a failure repeats only the steps still missing.
struct DriverSaveState {
  std::optional<std::string> savedId;
  std::string savedName;
  std::optional<std::string> savedPhone;
  std::optional<std::string> invitedEmail;
  bool licenceUploaded = false;
};

// The values of one press of save, read from the form.
struct DriverSaveInput {
  std::string orgId;
  std::string name;                  // trimmed
  std::optional<std::string> phone;  // normalised; none for an empty field
  std::string email;                 // trimmed; empty for none
  bool mayUpdate = false;            // "drivers.update", read at the press
  std::optional<std::string> licencePhoto;
  std::optional<std::string> licenceExpiry;  // ISO 8601, midnight UTC of the chosen day
};

// The server steps, in the order they run. Each fails with the error to show.
struct DriverSaveSteps {
  // Gives the new driver's id.
  std::function<fw::Task<std::string>(std::string name, std::string orgId, std::optional<std::string> phone)> create;
  std::function<fw::Task<void>(std::string id, std::string name, std::optional<std::string> phone)> updateIdentity;
  std::function<fw::Task<void>(std::string id, std::string photo, std::optional<std::string> expiresAt)> uploadLicence;
  std::function<fw::Task<DriverInviteResult>(std::string id, std::string email)> invite;
  // After every step that changed the organisation's drivers.
  std::function<void()> driversChanged;
};

// Runs the steps that `state` does not yet record: the create (without a saved id) or,
// with "drivers.update", the identity update when name or phone differ from the saved
// ones; with "drivers.update" also the licence photo once, and the invitation of an
// e-mail other than the one already invited. `state` takes each success as it comes; the
// first failure ends the run and reaches the caller. Gives the invitation notice's key
// when an invitation was sent in this run.
fw::Task<std::optional<std::string>> runDriverSave(std::shared_ptr<DriverSaveState> state, DriverSaveInput input,
                                                   DriverSaveSteps steps);

// "driversInviteEmailSent" when the set-up e-mail was queued, else "driversInviteNoEmail"
// when an account was created, else "driversInviteLinkedExisting".
std::string inviteNoticeKey(const DriverInviteResult& result);

}  // namespace app
