/*
 * Turns the server's JSON for an import batch into typed values, and a group back into the edit
 * that preparation sends. Reading is strict: the small helpers throw through malformed() at the
 * first missing required key or wrong type, so a caller gets a complete batch or an exception.
 * PaperImportBatch::fromJson reads the batch itself and hands each entry of "groups" to
 * PaperImportGroup::fromJson. The counts are worked out from the current members at each call, so
 * they follow later edits of the groups.
 */
#include "data/documents/paper_import_batch.h"

#include <json/format_error.h>
#include <json/json_members.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace app {

namespace {

[[noreturn]] void malformed(const std::string& what) { throw fw::FormatError("import batch: " + what); }

// Gives a reference into `object`, which therefore has to outlive the result. A key present with
// null passes here; the callers' own type checks decide whether null is allowed.
const fw::Json& required(const fw::Json& object, const char* key) {
  if (!object.is_object()) malformed("not an object");
  const auto found = object.find(key);
  if (found == object.end()) malformed(std::string(key) + " is missing");
  return *found;
}

std::string requiredString(const fw::Json& object, const char* key) {
  const fw::Json& value = required(object, key);
  if (!value.is_string()) malformed(std::string(key) + " is not text");
  return value.get<std::string>();
}

// The key has to be there even when it has no value: {"issuedAt": null} gives none, while {} and
// {"issuedAt": 5} both throw.
std::optional<std::string> nullableString(const fw::Json& object, const char* key) {
  const fw::Json& value = required(object, key);
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) malformed(std::string(key) + " is not text");
  return value.get<std::string>();
}

const fw::Json& requiredList(const fw::Json& object, const char* key) {
  const fw::Json& value = required(object, key);
  if (!value.is_array()) malformed(std::string(key) + " is not a list");
  return value;
}

// One element that is not text refuses the whole list; an empty list is accepted.
std::vector<std::string> stringList(const fw::Json& object, const char* key) {
  std::vector<std::string> list;
  for (const fw::Json& element : requiredList(object, key)) {
    if (!element.is_string()) malformed(std::string(key) + " holds a value that is not text");
    list.push_back(element.get<std::string>());
  }
  return list;
}

// Only "id" goes through the strict reader, so a vehicle without a name or plate does not refuse
// the batch.
ImportVehicle vehicleOf(const fw::Json& json) {
  if (!json.is_object()) malformed("a vehicle is not an object");
  return ImportVehicle{requiredString(json, "id"), fw::json::text(json, "name"), fw::json::text(json, "plate")};
}

}  // namespace

PaperImportGroup PaperImportGroup::fromJson(const fw::Json& json) {
  PaperImportGroup group;
  group.id = requiredString(json, "id");
  group.documentType = requiredString(json, "documentType");
  group.documentNumber = nullableString(json, "documentNumber");
  group.issuedAt = nullableString(json, "issuedAt");
  group.expiresAt = nullableString(json, "expiresAt");
  for (const fw::Json& page : requiredList(json, "pages"))
    group.pages.push_back(ImportPage{requiredString(page, "fileId"), requiredString(page, "side")});
  group.plates = stringList(json, "plates");
  group.vins = stringList(json, "vins");
  group.warnings = stringList(json, "warnings");
  const fw::Json& confidence = required(json, "confidence");
  if (!confidence.is_number()) malformed("confidence is not a number");
  group.confidence = confidence.get<double>();
  group.status = requiredString(json, "status");
  if (const fw::Json* suggested = fw::json::member(json, "suggestedVehicle")) group.suggestedVehicle = vehicleOf(*suggested);
  group.pairingConfirmed = fw::json::flag(json, "pairingConfirmed");
  // Has to come after `status` is read, because editable() looks at it. A "selected" sent for a
  // group in any status but "ready" or "needs_review" is dropped.
  group.selected = group.editable() && fw::json::flag(json, "selected");
  return group;
}

// Stays true after the user has confirmed the pairing, since the warning is not removed. Whoever
// asks has to look at `pairingConfirmed` as well.
bool PaperImportGroup::needsPairing() const {
  return std::find(warnings.begin(), warnings.end(), "verify_pairing") != warnings.end();
}

fw::Json PaperImportGroup::toEdit() const {
  // An absent value is sent as an explicit null, not left out. Both branches build a fw::Json
  // because the conditional needs one common type.
  const auto orNull = [](const std::optional<std::string>& v) { return v ? fw::Json(*v) : fw::Json(nullptr); };
  fw::Json sides = fw::Json::array();
  // Each page becomes a JSON object, not a list of lists, because every inner pair starts with a
  // string.
  for (const ImportPage& page : pages) sides.push_back({{"fileId", page.fileId}, {"side", page.side}});
  fw::Json edit = fw::Json::object();
  edit["id"] = id;
  // `selected` is a plain member that anyone can set, so the editable rule is applied again before
  // sending.
  edit["selected"] = editable() && selected;
  edit["documentType"] = documentType;
  edit["documentNumber"] = orNull(documentNumber);
  edit["issuedAt"] = orNull(issuedAt);
  edit["expiresAt"] = orNull(expiresAt);
  edit["pairingConfirmed"] = pairingConfirmed;
  edit["sides"] = std::move(sides);
  return edit;
}

PaperImportBatch PaperImportBatch::fromJson(const fw::Json& json) {
  PaperImportBatch batch;
  batch.id = requiredString(json, "id");
  batch.vehicleId = requiredString(json, "vehicleId");
  batch.status = requiredString(json, "status");
  const fw::Json& version = required(json, "version");
  // Accepts 3 but refuses 3.0 and "3". The version goes back to the server as the expected one, so
  // it is not rounded or converted from text.
  if (!version.is_number_integer()) malformed("version is not a whole number");
  batch.version = version.get<std::int64_t>();
  batch.vehicle = vehicleOf(required(json, "vehicle"));
  for (const fw::Json& file : requiredList(json, "files"))
    batch.files.push_back(ImportFile{requiredString(file, "id"), requiredString(file, "name")});
  // A single malformed group throws out of here and fails the whole batch.
  for (const fw::Json& group : requiredList(json, "groups")) batch.groups.push_back(PaperImportGroup::fromJson(group));
  if (const fw::Json* result = fw::json::member(json, "result")) {
    if (!result->is_object()) malformed("result is not an object");
    batch.result = *result;
  }
  return batch;
}

// Checks editable() as well as the flag, so a flag left on a group that can no longer be edited is
// not counted.
std::size_t PaperImportBatch::selectedCount() const {
  return static_cast<std::size_t>(
      std::count_if(groups.begin(), groups.end(), [](const PaperImportGroup& g) { return g.editable() && g.selected; }));
}

std::optional<std::int64_t> PaperImportBatch::savedCount() const {
  if (status != "executed" || !result) return std::nullopt;
  const fw::Json* documents = fw::json::member(*result, "documents");
  const fw::Json* count = fw::json::member(*result, "count");
  if (!documents || !documents->is_array() || !count || !count->is_number_integer()) return std::nullopt;
  const std::int64_t n = count->get<std::int64_t>();
  // The sign is tested first: cast to an unsigned size, -1 would become a huge number. A count of
  // 3 with 3 documents gives 3, and with 2 documents gives none.
  if (n <= 0 || static_cast<std::size_t>(n) != documents->size()) return std::nullopt;
  return n;
}

}  // namespace app
