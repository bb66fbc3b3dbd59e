#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/fleet_field.h"
#include "components/fleet_form_rules.h"
#include "data/fleet/driver_file_drafts.h"
#include "data/fleet/driver_file_records.h"
#include "json/json.h"

// The driver file's licence, certification and contact forms: their fields (labels in
// `language`, initial values from the record being edited) and what their values send.
namespace app {

std::vector<FleetField> licenceFormFields(const std::optional<DriverLicense>& editing, std::string_view language);
std::vector<FleetField> certificationFormFields(const std::optional<DriverCertification>& editing,
                                                std::string_view language);
std::vector<FleetField> contactFormFields(const std::optional<DriverContact>& editing, std::string_view language);

// A licence's create body and update patch alike: all six members.
LicenseDraft licenceDraftOf(const FleetFormResult& values);
// A new certification: absent values left out of the body.
CertificationDraft certificationDraftOf(const FleetFormResult& values);
// An edited certification: all four members, null for an emptied one.
fw::Json certificationPatchOf(const FleetFormResult& values);

// A contact with its phone normalised. A phone that does not normalise fails with an
// ApiFailure without status whose message is "driversPhoneInvalid" in `language`.
ContactDraft contactDraftOf(const FleetFormResult& values, std::string_view language);
// An edited contact: "contactName", "relationship" (null when emptied) and "phone".
fw::Json contactPatchOf(const ContactDraft& draft);

}  // namespace app
