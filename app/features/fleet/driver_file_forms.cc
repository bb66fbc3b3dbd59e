/*
 * Turns a driver's licence, certification and contact records into card texts and form fields, and
 * turns submitted form values back into drafts or JSON patches. The field builders name each field
 * with a key, and the draft and patch functions look the value up under that same key, so a key
 * has to change on both sides together. Nothing here keeps state. The row functions that take a
 * day or a moment hold the rules; their shorter overloads read the clock and pass it on.
 */
#include "features/fleet/driver_file_forms.h"

#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "base/api/api_failure.h"
#include "base/i18n/tr.h"
#include "data/fleet/algerian_phone.h"
#include "data/fleet/licence_status.h"

namespace app {

namespace {

// Takes a pointer to a data member and reads it from the record being edited. With no record, as
// for a new entry, the field gets no initial value at all rather than an empty text.
template <class Record, class Member>
std::optional<std::string> initialOf(const std::optional<Record>& editing, Member member) {
  if (!editing) return std::nullopt;
  return (*editing).*member;
}

// An absent value becomes an explicit JSON null, so the key stays in the patch and says that the
// field was emptied.
fw::Json orNull(const std::optional<std::string>& value) { return value ? fw::Json(*value) : fw::Json(nullptr); }

}  // namespace

FleetField fleetFormField(std::string key, std::string_view labelKey, std::string_view language, FleetFieldKind kind,
                          bool required, std::optional<std::string> initial, std::optional<int> maxLength) {
  FleetField f;
  f.key = std::move(key);
  // The label is resolved here, once, so a form has to build its fields again to follow a change
  // of language.
  f.label = tr(labelKey, language);
  f.kind = kind;
  f.required = required;
  f.initial = std::move(initial);
  f.maxLength = maxLength;
  return f;
}

std::string expiryLine(const std::optional<std::string>& expiresAt, std::string_view language) {
  std::string day = "\u2014";
  // "2025-03-04T00:00:00Z" is cut to "2025-03-04". The dash stands only for an absent value: a
  // text that is set but empty leaves nothing after the colon.
  if (expiresAt) day = expiresAt->size() >= 10 ? expiresAt->substr(0, 10) : *expiresAt;
  return tr("dfExpiresAt", language) + ": " + day;
}

namespace {

// Counted in whole calendar days with both ends included: a paper that ends today or in 30 days is
// near its expiry, one that ends in 31 days is not.
constexpr int kSoonDays = 30;

// The chip that a past or near expiry puts on a record's card, over its own.
bool markExpiry(RecordRowTexts& row, const std::optional<std::string>& expiresAt, std::string_view language,
                CalendarDay today) {
  // With no day to judge, the row is left untouched and false tells the caller that no chip was
  // set.
  const std::optional<CalendarDay> day = paperDay(expiresAt);
  if (!day) return false;
  // The comparison is strict, so a paper still counts on its last day: an expiry equal to `today`
  // falls through to the "soon" test below.
  if (*day < today) {
    row.chip = tr("dfLicExpired", language);
    row.chipColour = fw::ui::Color::rgb(0xEF4444);
    return true;
  }
  // Going through sys_days makes this a true day count across months. From 20 January, 19 February
  // is 30 days away and gets the chip, while 20 February is 31 away and does not. Past days were
  // handled above, so the difference is never negative here.
  if (std::chrono::sys_days(*day) - std::chrono::sys_days(today) <= std::chrono::days(kSoonDays)) {
    row.chip = tr("dfExpiresSoon", language);
    row.chipColour = fw::ui::Color::rgb(0xF59E0B);
    return true;
  }
  return false;
}

}  // namespace

RecordRowTexts licenceRowTexts(const DriverLicense& licence, std::string_view language, const Glib::DateTime& now) {
  RecordRowTexts row;
  row.title = licence.licenseCategory + " \u00B7 " + licence.licenseNumber;
  // The dates are judged first; the verification status is consulted only when they give neither
  // "expired" nor "soon".
  switch (licenceStatusOf(licence, now)) {
    case LicenceStatus::expired:
      row.chip = tr("dfLicExpired", language);
      row.chipColour = fw::ui::Color::rgb(0xEF4444);
      break;
    case LicenceStatus::soon:
      row.chip = tr("dfExpiresSoon", language);
      row.chipColour = fw::ui::Color::rgb(0xF59E0B);
      break;
    // A licence whose status is `none` is treated like a valid one: its dates say nothing to warn
    // about, so the verification decides the chip.
    case LicenceStatus::valid:
    case LicenceStatus::none: {
      // Only the exact text "verified" gives the green chip; every other status text gets the
      // amber unverified one.
      const bool verified = licence.verificationStatus == "verified";
      row.chip = tr(verified ? "dfLicVerified" : "dfLicUnverified", language);
      row.chipColour = fw::ui::Color::rgb(verified ? 0x10B981 : 0xF59E0B);
      break;
    }
  }
  row.lines.push_back(expiryLine(licence.expiresAt, language));
  if (licence.issuingAuthority) row.lines.push_back(*licence.issuingAuthority);
  return row;
}

// Judges the licence at the current moment, taken in UTC. Use the overload with `now` where the
// result must not depend on the clock.
RecordRowTexts licenceRowTexts(const DriverLicense& licence, std::string_view language) {
  return licenceRowTexts(licence, language, Glib::DateTime::create_now_utc());
}

RecordRowTexts certificationRowTexts(const DriverCertification& certification, std::string_view language,
                                     CalendarDay today) {
  RecordRowTexts row;
  row.title = certification.certificationType;
  // The result is ignored because a certification has no other chip to fall back on: when nothing
  // is marked, chip and colour simply stay unset.
  markExpiry(row, certification.expiresAt, language, today);
  if (certification.certificateNumber) row.lines.push_back(*certification.certificateNumber);
  row.lines.push_back(expiryLine(certification.expiresAt, language));
  return row;
}

// Uses the local calendar day, since certifications are compared by day and not by moment.
RecordRowTexts certificationRowTexts(const DriverCertification& certification, std::string_view language) {
  return certificationRowTexts(certification, language, localToday());
}

RecordRowTexts contactRowTexts(const DriverContact& contact) {
  // Filled by position: title, chip, chip colour, lines. Reordering the members of RecordRowTexts
  // would break this.
  return RecordRowTexts{contact.contactName, contact.relationship, std::nullopt, {contact.phone}};
}

std::vector<FleetField> licenceFormFields(const std::optional<DriverLicense>& editing, std::string_view language) {
  using K = FleetFieldKind;
  // Built apart from the other fields because its choices have to be added before it joins the
  // list. A new licence starts at "unverified", the same value licenceDraftOf falls back to.
  FleetField status = fleetFormField("status", "dfLicStatus", language, K::choice, true,
                                     editing ? editing->verificationStatus : std::string("unverified"), std::nullopt);
  // The first text of each pair is the value that is submitted and stored, so it must not be
  // translated; only the second leads to a label.
  for (const auto& [value, labelKey] : {std::pair{"unverified", "dfLicUnverified"},
                                        std::pair{"verified", "dfLicVerified"}, std::pair{"expired", "dfLicExpired"}})
    status.choices.emplace_back(value, tr(labelKey, language));
  // The dates start from the stored text as it is, without the cut to ten characters that
  // expiryLine makes for display.
  return {
      fleetFormField("number", "dfLicNumber", language, K::text, true,
                     initialOf(editing, &DriverLicense::licenseNumber), 60),
      fleetFormField("category", "dfLicCategory", language, K::text, true,
                     initialOf(editing, &DriverLicense::licenseCategory), 30),
      fleetFormField("authority", "dfLicAuthority", language, K::text, false,
                     editing ? editing->issuingAuthority : std::nullopt, 120),
      fleetFormField("issuedAt", "dfIssuedAt", language, K::date, false, editing ? editing->issuedAt : std::nullopt,
                     std::nullopt),
      fleetFormField("expiresAt", "dfExpiresAt", language, K::date, false, editing ? editing->expiresAt : std::nullopt,
                     std::nullopt),
      std::move(status),
  };
}

std::vector<FleetField> certificationFormFields(const std::optional<DriverCertification>& editing,
                                                std::string_view language) {
  using K = FleetFieldKind;
  // Only the type is required here; unlike a licence, a certification may have no number.
  return {
      fleetFormField("type", "dfCertType", language, K::text, true,
                     initialOf(editing, &DriverCertification::certificationType), 80),
      fleetFormField("number", "dfCertNumber", language, K::text, false,
                     editing ? editing->certificateNumber : std::nullopt, 80),
      fleetFormField("issuedAt", "dfIssuedAt", language, K::date, false, editing ? editing->issuedAt : std::nullopt,
                     std::nullopt),
      fleetFormField("expiresAt", "dfExpiresAt", language, K::date, false, editing ? editing->expiresAt : std::nullopt,
                     std::nullopt),
  };
}

std::vector<FleetField> contactFormFields(const std::optional<DriverContact>& editing, std::string_view language) {
  using K = FleetFieldKind;
  // The phone carries no maximum length; contactDraftOf judges it when the form is sent.
  return {
      fleetFormField("name", "dfContactName", language, K::text, true, initialOf(editing, &DriverContact::contactName),
                     120),
      fleetFormField("relationship", "dfContactRelationship", language, K::text, false,
                     editing ? editing->relationship : std::nullopt, 60),
      fleetFormField("phone", "driversPhone", language, K::phone, true, initialOf(editing, &DriverContact::phone),
                     std::nullopt),
  };
}

// The required members are plain texts, so an absent value becomes "" (or "unverified" for the
// status). The dates and the authority stay optional and keep their absence.
LicenseDraft licenceDraftOf(const FleetFormResult& values) {
  LicenseDraft draft;
  draft.number = fleetFormValue(values, "number").value_or("");
  draft.category = fleetFormValue(values, "category").value_or("");
  draft.verificationStatus = fleetFormValue(values, "status").value_or("unverified");
  draft.issuedAt = fleetFormValue(values, "issuedAt");
  draft.expiresAt = fleetFormValue(values, "expiresAt");
  draft.authority = fleetFormValue(values, "authority");
  return draft;
}

CertificationDraft certificationDraftOf(const FleetFormResult& values) {
  // Filled by position as type, number, issue date and expiry date. Both dates are optional texts,
  // so swapping them would still compile.
  return CertificationDraft{fleetFormValue(values, "type").value_or(""), fleetFormValue(values, "number"),
                            fleetFormValue(values, "issuedAt"), fleetFormValue(values, "expiresAt")};
}

fw::Json certificationPatchOf(const FleetFormResult& values) {
  const std::optional<std::string> number = fleetFormValue(values, "number");
  fw::Json patch = fw::Json::object();
  patch["certificationType"] = fw::trimmedText(fleetFormValue(values, "type").value_or(""));
  // Trimming runs only on a number that is present; an absent one goes straight to null.
  patch["certificateNumber"] = orNull(number ? std::optional(fw::trimmedText(*number)) : std::nullopt);
  patch["issuedAt"] = orNull(fleetFormValue(values, "issuedAt"));
  patch["expiresAt"] = orNull(fleetFormValue(values, "expiresAt"));
  return patch;
}

ContactDraft contactDraftOf(const FleetFormResult& values, std::string_view language) {
  // An absent phone is tried as an empty text, so it takes the same path as a mistyped one. The
  // check comes before the draft is built, which means a caller never receives a draft with a
  // phone that did not normalise.
  std::optional<std::string> phone = normalizeAlgerianPhone(fleetFormValue(values, "phone").value_or(""));
  if (!phone) throw ApiFailure::withMessage(tr("driversPhoneInvalid", language));
  return ContactDraft{fleetFormValue(values, "name").value_or(""), std::move(*phone),
                      fleetFormValue(values, "relationship")};
}

// Works from a draft, such as contactDraftOf returns, so the phone is copied unchanged while the
// name and relationship are trimmed here.
fw::Json contactPatchOf(const ContactDraft& draft) {
  // Absent and blank end up alike: both no value and "  " give an empty text, which is sent as
  // null.
  const std::string relationship = fw::trimmedText(draft.relationship.value_or(""));
  fw::Json patch = fw::Json::object();
  patch["contactName"] = fw::trimmedText(draft.name);
  patch["relationship"] = relationship.empty() ? fw::Json(nullptr) : fw::Json(relationship);
  patch["phone"] = draft.phone;
  return patch;
}

}  // namespace app
