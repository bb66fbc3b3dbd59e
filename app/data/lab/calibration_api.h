#pragma once

#include <async/task.h>
#include <glibmm/datetime.h>
#include <http/http_request.h>
#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/lab/calibration_record.h"

namespace app {

class KavriApi;

// The REST client of the equipment's calibration records, over the API client. Its
// requests name no organisation. A failure of the HTTP client reaches the caller as an
// ApiFailure, any other failure unchanged; a cancelled request ends with
// fw::CancelledError.
class CalibrationApi {
 public:
  explicit CalibrationApi(std::shared_ptr<KavriApi> api);

  // GET /calibration/equipment/{id}/records.
  fw::Task<std::vector<CalibrationRecord>> records(std::string equipmentId, fw::Cancellable cancellable = {});
  // POST /calibration/equipment/{id}/records with the texts "calibratedAt" (in UTC),
  // "performerName", "performedBy" ("external" or "internal"), "result" and
  // "certificateNumber" when one is given. An answer without a "record" object fails
  // with ApiFailure 502 "The record was not returned".
  fw::Task<CalibrationRecord> record(std::string equipmentId, Glib::DateTime calibratedAt, bool external,
                                     std::string performerName, std::string result,
                                     std::optional<std::string> certificateNumber, fw::Cancellable cancellable = {});
  // DELETE /calibration/records/{id}.
  fw::Task<void> deleteRecord(std::string recordId, fw::Cancellable cancellable = {});
  // POST /calibration/records/{id}/certificate: one multipart part "file", the bytes as
  // "certificat.pdf" (application/pdf) or "certificat.jpg" (image/jpeg).
  fw::Task<void> attachCertificate(std::string recordId, std::string bytes, bool pdf, fw::Cancellable cancellable = {});

 private:
  std::shared_ptr<KavriApi> api_;
};

// The body of a new record, as CalibrationApi::record sends it.
fw::Json calibrationRecordBody(const Glib::DateTime& calibratedAt, bool external, const std::string& performerName,
                               const std::string& result, const std::optional<std::string>& certificateNumber);

// The client over the API client; rebuilt when that changes.
extern const fw::Provider<std::shared_ptr<CalibrationApi>> calibrationApiProvider;
// One equipment's records, by equipment id, while watched.
extern const fw::FutureProviderFamily<std::vector<CalibrationRecord>, std::string> calibrationRecordsProvider;

}  // namespace app
