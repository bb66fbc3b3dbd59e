#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glibmm/datetime.h>
#include <ui/color.h>

#include "components/fleet_field.h"
#include "components/fleet_form_rules.h"
#include "data/fleet/driver_file_drafts.h"
#include "data/fleet/driver_file_records.h"
#include "data/fleet/paper_days.h"
#include "json/json.h"

// The driver file's licence, certification and contact rows and forms: what a row card
// shows, the forms' fields (labels in `language`, initial values from the record being
// edited) and what their values send.
namespace app {

// One field of a fleet form, its label the text of `labelKey` in `language`.
FleetField fleetFormField(std::string key, std::string_view labelKey, std::string_view language, FleetFieldKind kind,
                          bool required, std::optional<std::string> initial, std::optional<int> maxLength);

// The texts of one record's row card; no colour is the card's default grey.
struct RecordRowTexts {
  std::string title;
  std::optional<std::string> chip;
  std::optional<fw::ui::Color> chipColour;
  std::vector<std::string> lines;
  bool operator==(const RecordRowTexts&) const = default;
};

// "Expires: " and the day: "—" for none, the first ten characters of a longer text (the
// date of a date-time), a shorter text as it is.
std::string expiryLine(const std::optional<std::string>& expiresAt, std::string_view language);
// "category · number", a chip by verification status, the expiry and the authority. A
// licence that licenceStatusOf judges expired at `now` makes the chip "Expired" and one
// it judges soon "Expires soon", whatever the verification says: the file's header
// judges the licences by that same rule, so the two never disagree.
RecordRowTexts licenceRowTexts(const DriverLicense& licence, std::string_view language, const Glib::DateTime& now);
RecordRowTexts licenceRowTexts(const DriverLicense& licence, std::string_view language);
// The type; the number when set, then the expiry; the chip of a past or near expiry as
// for a licence, none otherwise.
RecordRowTexts certificationRowTexts(const DriverCertification& certification, std::string_view language,
                                     CalendarDay today);
RecordRowTexts certificationRowTexts(const DriverCertification& certification, std::string_view language);
// The name, the relationship as a grey chip when set, the phone.
RecordRowTexts contactRowTexts(const DriverContact& contact);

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
