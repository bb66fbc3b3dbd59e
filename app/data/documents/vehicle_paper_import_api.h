#pragma once

#include <async/task.h>
#include <json/json.h>

#include <memory>
#include <optional>
#include <string>

#include "data/documents/paper_import_batch.h"

namespace app {

class KavriApi;

// A prepared batch and the confirmation token the server issued with it.
struct PreparedImport {
  PaperImportBatch batch;
  std::string token;
};

// The import batches of one vehicle: "/vehicles/<vehicle id>/document-imports", a batch
// below it by its id, both ids as encoded path segments. Every answer's batch must be
// this vehicle's (its "vehicleId" and its vehicle's "id"), else the call fails with
// PaperImportFailure "piScopeChanged" and the batch is not given.
class VehiclePaperImportApi {
 public:
  static constexpr std::chrono::seconds kAnalyzeTimeout{180};

  VehiclePaperImportApi(std::shared_ptr<KavriApi> api, std::string vehicleId);
  const std::string& vehicleId() const { return vehicleId_; }

  fw::Task<PaperImportBatch> create() const;
  fw::Task<PaperImportBatch> get(std::string batchId) const;
  fw::Task<PaperImportBatch> upload(std::string batchId, std::string uploadName, std::optional<std::string> mimeType,
                                    std::string bytes) const;
  fw::Task<PaperImportBatch> analyze(std::string batchId, std::int64_t expectedVersion) const;
  fw::Task<PreparedImport> prepare(std::string batchId, std::int64_t expectedVersion, fw::Json groups) const;
  fw::Task<PaperImportBatch> confirm(std::string batchId, std::int64_t expectedVersion, std::string token,
                                     std::string idempotencyKey) const;
  fw::Task<PaperImportBatch> cancel(std::string batchId, std::int64_t expectedVersion) const;

 private:
  std::shared_ptr<KavriApi> api_;
  std::string vehicleId_;
};

}  // namespace app
