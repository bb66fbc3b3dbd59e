/*
 * Carries one press of save through the create or identity update, the licence photo and the
 * invitation, one awaited step at a time. A step that fails throws out of its co_await, so the
 * lines recording it in the shared state are not reached. The next run with the same state
 * therefore starts at that step.
 */
#include "data/fleet/driver_save.h"

namespace app {

fw::Task<std::optional<std::string>> runDriverSave(std::shared_ptr<DriverSaveState> state, DriverSaveInput input,
                                                   DriverSaveSteps steps) {
  if (!state->savedId) {
    fw::Task<std::string> creating = steps.create(input.name, input.orgId, input.phone);
    std::string id = co_await std::move(creating);
    // Recorded before any later step can fail, so a retry does not create a second driver.
    state->savedId = std::move(id);
    state->savedName = input.name;
    state->savedPhone = input.phone;
    steps.driversChanged();
  } else if (input.mayUpdate && (input.name != state->savedName || input.phone != state->savedPhone)) {
    fw::Task<void> updating = steps.updateIdentity(*state->savedId, input.name, input.phone);
    co_await std::move(updating);
    state->savedName = input.name;
    state->savedPhone = input.phone;
    steps.driversChanged();
  }
  if (input.mayUpdate && input.licencePhoto && !state->licenceUploaded) {
    fw::Task<void> uploading = steps.uploadLicence(*state->savedId, *input.licencePhoto, input.licenceExpiry);
    co_await std::move(uploading);
    state->licenceUploaded = true;
  }
  // An unset invitedEmail equals no string, so a first invitation goes through.
  if (!input.mayUpdate || input.email.empty() || state->invitedEmail == input.email) co_return std::nullopt;
  fw::Task<DriverInviteResult> inviting = steps.invite(*state->savedId, input.email);
  const DriverInviteResult result = co_await std::move(inviting);
  state->invitedEmail = input.email;
  steps.driversChanged();
  co_return inviteNoticeKey(result);
}

std::string inviteNoticeKey(const DriverInviteResult& result) {
  // The queued e-mail is tested first, so it decides the key even when an account was created too.
  if (result.setupEmailQueued) return "driversInviteEmailSent";
  if (result.accountCreated) return "driversInviteNoEmail";
  return "driversInviteLinkedExisting";
}

}  // namespace app
