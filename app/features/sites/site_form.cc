/*
 * Converts between stored sites and the editable texts of their forms. `of` fills a form from a
 * saved site, `draft` turns the texts into the data of a new site, and `patch` lays saved and
 * edited values side by side for sitePatch to compare. Coordinates become text through
 * siteCoordText and numbers again through parseSiteCoord. The number formatting here does not
 * depend on the locale.
 */
#include "features/sites/site_form.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

#include "features/sites/site_coords.h"

namespace app {

namespace {

// Only an empty text counts as none; spaces are kept as typed.
std::optional<std::string> textOrNone(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// A missing value becomes JSON null. The edited side of a patch holds plain texts, so a field that
// was missing and left blank reaches sitePatch as null before and "" after.
fw::Json textValue(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  return *text;
}

// Zero stays a number; only a missing coordinate becomes null.
fw::Json numberValue(std::optional<double> value) {
  if (!value) return nullptr;
  return *value;
}

}  // namespace

const std::vector<std::string>& companySiteTypes() {
  static const std::vector<std::string> types = {"concrete_plant", "depot", "garage", "office", "other"};
  return types;
}

// The shortest text still reads back as exactly the same double. patch depends on this: with a
// rounded text, a coordinate nobody touched would look changed.
std::string siteCoordText(std::optional<double> value) {
  if (!value) return {};
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, *value);
  return std::string(text, written.ptr);
}

// 36.7538 becomes "36.753800". The buffer is sized for coordinates, not for any double: in fixed
// notation a very large number would need hundreds of characters.
std::string siteCoord6(double value) {
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  return std::string(text, written.ptr);
}

// Without a site the form keeps its defaults, so a new site starts as "concrete_plant" with every
// other text empty.
CompanySiteForm CompanySiteForm::of(const std::optional<CompanySite>& site) {
  CompanySiteForm form;
  if (!site) return form;
  form.name = site->name;
  form.type = site->type;
  form.address = site->address.value_or("");
  form.latitude = siteCoordText(site->latitude);
  form.longitude = siteCoordText(site->longitude);
  form.notes = site->notes.value_or("");
  return form;
}

// Name and type are copied unchecked; validationError runs the checks on a draft made here.
CompanySiteDraft CompanySiteForm::draft(const std::string& orgId) const {
  CompanySiteDraft draft;
  draft.orgId = orgId;
  draft.name = name;
  draft.type = type;
  draft.address = textOrNone(address);
  draft.latitude = parseSiteCoord(latitude);
  draft.longitude = parseSiteCoord(longitude);
  return draft;
}

std::optional<std::string> CompanySiteForm::validationError(const std::string& orgId,
                                                            const std::optional<CompanySite>& edited) const {
  // The type is swapped only in this local draft, so the form and its patch keep the stored one.
  // If the saved type is "silo" and the form still says "silo", "concrete_plant" is checked in its
  // place and the other fields are still validated. An empty type, or an unknown one on a new
  // site, gets no such pass.
  CompanySiteDraft checked = draft(orgId);
  const auto& types = companySiteTypes();
  const bool known = std::find(types.begin(), types.end(), type) != types.end();
  if (!known && edited && !type.empty() && type == edited->type) checked.type = types.front();
  return checked.validationError();
}

// Both objects must carry the same keys, so a new field has to be added to each. Coordinates are
// compared as numbers: a saved 36.75 and the text "36.75" give equal values.
fw::Json CompanySiteForm::patch(const CompanySite& saved) const {
  fw::Json before = fw::Json::object();
  before["name"] = saved.name;
  before["type"] = saved.type;
  before["address"] = textValue(saved.address);
  before["latitude"] = numberValue(saved.latitude);
  before["longitude"] = numberValue(saved.longitude);
  before["notes"] = textValue(saved.notes);
  fw::Json after = fw::Json::object();
  after["name"] = name;
  after["type"] = type;
  after["address"] = address;
  after["latitude"] = numberValue(parseSiteCoord(latitude));
  after["longitude"] = numberValue(parseSiteCoord(longitude));
  after["notes"] = notes;
  return sitePatch(before, after);
}

ConstructionSiteForm ConstructionSiteForm::of(const std::optional<ConstructionSite>& site) {
  ConstructionSiteForm form;
  if (!site) return form;
  form.name = site->name;
  form.reference = site->reference.value_or("");
  form.address = site->address.value_or("");
  form.contactName = site->contactName.value_or("");
  form.contactPhone = site->contactPhone.value_or("");
  form.latitude = siteCoordText(site->latitude);
  form.longitude = siteCoordText(site->longitude);
  form.notes = site->notes.value_or("");
  return form;
}

// The customer comes in as an argument because the form has no text for it.
ConstructionSiteDraft ConstructionSiteForm::draft(const std::string& orgId,
                                                  const std::optional<std::string>& customerId) const {
  ConstructionSiteDraft draft;
  draft.orgId = orgId;
  draft.name = name;
  draft.customerId = customerId;
  draft.reference = textOrNone(reference);
  draft.address = textOrNone(address);
  draft.latitude = parseSiteCoord(latitude);
  draft.longitude = parseSiteCoord(longitude);
  draft.contactName = textOrNone(contactName);
  draft.contactPhone = textOrNone(contactPhone);
  return draft;
}

// Works like the company patch, over eight keys. There is no customer key on either side, which is
// what keeps an edit from touching the customer.
fw::Json ConstructionSiteForm::patch(const ConstructionSite& saved) const {
  fw::Json before = fw::Json::object();
  before["name"] = saved.name;
  before["reference"] = textValue(saved.reference);
  before["address"] = textValue(saved.address);
  before["contactName"] = textValue(saved.contactName);
  before["contactPhone"] = textValue(saved.contactPhone);
  before["latitude"] = numberValue(saved.latitude);
  before["longitude"] = numberValue(saved.longitude);
  before["notes"] = textValue(saved.notes);
  fw::Json after = fw::Json::object();
  after["name"] = name;
  after["reference"] = reference;
  after["address"] = address;
  after["contactName"] = contactName;
  after["contactPhone"] = contactPhone;
  after["latitude"] = numberValue(parseSiteCoord(latitude));
  after["longitude"] = numberValue(parseSiteCoord(longitude));
  after["notes"] = notes;
  return sitePatch(before, after);
}

}  // namespace app
