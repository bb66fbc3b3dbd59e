#pragma once

#include <json/json.h>

#include <optional>
#include <string>
#include <vector>

// A vehicle's import batch as the server holds it: the stored photos, the papers it
// recognised in them with their proposed values, and the outcome once confirmed.
namespace app {

struct ImportVehicle {
  std::string id;
  std::string name;
  std::string plate;
};

struct ImportFile {
  std::string id;
  std::string name;  // the upload name the client sent
};

struct ImportPage {
  std::string fileId;
  std::string side;  // "front", "back", "single", "extra" or "unknown"
};

// One recognised paper.
struct PaperImportGroup {
  std::string id;
  std::string documentType;
  std::optional<std::string> documentNumber;
  std::optional<std::string> issuedAt;
  std::optional<std::string> expiresAt;
  std::vector<ImportPage> pages;
  std::vector<std::string> plates;
  std::vector<std::string> vins;
  std::vector<std::string> warnings;
  double confidence = 0;
  std::string status;
  std::optional<ImportVehicle> suggestedVehicle;
  bool pairingConfirmed = false;
  bool selected = false;  // only ever true for an editable group

  // Throws fw::FormatError for a missing required key or a wrong type.
  static PaperImportGroup fromJson(const fw::Json& json);

  bool editable() const { return status == "ready" || status == "needs_review"; }
  bool needsPairing() const;
  // What preparation sends for the group, in the server's member order.
  fw::Json toEdit() const;
};

struct PaperImportBatch {
  std::string id;
  std::string vehicleId;
  std::string status;
  std::int64_t version = 0;
  ImportVehicle vehicle;
  std::vector<ImportFile> files;
  std::vector<PaperImportGroup> groups;
  std::optional<fw::Json> result;

  // Throws fw::FormatError for a missing required key or a wrong type.
  static PaperImportBatch fromJson(const fw::Json& json);

  std::size_t selectedCount() const;
  // The number of filed papers, only for an executed batch whose result's "count" is
  // above 0 and equals the number of its "documents".
  std::optional<std::int64_t> savedCount() const;
  bool terminal() const { return status == "executed" || status == "cancelled" || status == "expired"; }
};

}  // namespace app
