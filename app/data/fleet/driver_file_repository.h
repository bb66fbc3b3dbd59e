#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>
#include <http/url_encoding.h>

#include <memory>
#include <string>
#include <vector>

#include "data/fleet/driver.h"
#include "data/fleet/driver_file_drafts.h"
#include "data/fleet/driver_file_records.h"
#include "json/json.h"

namespace app {

class KavriApi;

// The driver file's one way to the server: the driver record, his licences,
// certifications, emergency contacts, documents with their files, and his vehicle
// assignments. It keeps no state. Every failure of the HTTP client reaches the caller as
// an ApiFailure. Every driver, record and assignment id goes into the path as one
// encoded segment: an empty, "." or ".." id fails the task with std::invalid_argument
// before anything is sent.
class DioDriverFileRepository {
 public:
  explicit DioDriverFileRepository(std::shared_ptr<KavriApi> api);

  // GET /drivers/<id>: the answer's "driver" object; a missing or empty one fails with
  // ApiFailure 404 "Driver not found".
  fw::Task<Driver> driver(const std::string& driverId, fw::Cancellable cancellable = {}) const;
  fw::Task<std::vector<DriverLicense>> licenses(const std::string& driverId, fw::Cancellable cancellable = {}) const;
  fw::Task<std::vector<DriverCertification>> certifications(const std::string& driverId,
                                                            fw::Cancellable cancellable = {}) const;
  fw::Task<std::vector<DriverContact>> contacts(const std::string& driverId, fw::Cancellable cancellable = {}) const;
  fw::Task<std::vector<DriverDocument>> documents(const std::string& driverId, fw::Cancellable cancellable = {}) const;
  // The stored file's bytes, empty when the answer has no body.
  fw::Task<std::string> documentFile(const std::string& driverId, const std::string& documentId,
                                     fw::Cancellable cancellable = {}) const;
  fw::Task<std::vector<DriverAssignment>> assignments(const std::string& driverId,
                                                      fw::Cancellable cancellable = {}) const;

  fw::Task<void> createLicense(const std::string& driverId, const LicenseDraft& draft,
                               fw::Cancellable cancellable = {}) const;
  // The patch is sent as given.
  fw::Task<void> updateLicense(const std::string& driverId, const std::string& licenseId, const fw::Json& patch,
                               fw::Cancellable cancellable = {}) const;
  fw::Task<void> deleteLicense(const std::string& driverId, const std::string& licenseId,
                               fw::Cancellable cancellable = {}) const;
  fw::Task<void> createCertification(const std::string& driverId, const CertificationDraft& draft,
                                     fw::Cancellable cancellable = {}) const;
  fw::Task<void> updateCertification(const std::string& driverId, const std::string& certificationId,
                                     const fw::Json& patch, fw::Cancellable cancellable = {}) const;
  fw::Task<void> deleteCertification(const std::string& driverId, const std::string& certificationId,
                                     fw::Cancellable cancellable = {}) const;
  fw::Task<void> createContact(const std::string& driverId, const ContactDraft& draft,
                               fw::Cancellable cancellable = {}) const;
  fw::Task<void> updateContact(const std::string& driverId, const std::string& contactId, const fw::Json& patch,
                               fw::Cancellable cancellable = {}) const;
  fw::Task<void> deleteContact(const std::string& driverId, const std::string& contactId,
                               fw::Cancellable cancellable = {}) const;

  // A multipart form: the draft's fields, then the part "file" named after the path's last
  // segment. A file that cannot be read fails with std::system_error and sends nothing.
  fw::Task<void> uploadDocument(const std::string& driverId, const DriverDocumentDraft& draft,
                                const std::string& localPath, fw::Cancellable cancellable = {}) const;
  // Both send "If-Match" with the document's version when it is above 0.
  fw::Task<void> updateDocument(const std::string& driverId, const DriverDocument& document,
                                const DriverDocumentDraft& draft, fw::Cancellable cancellable = {}) const;
  fw::Task<void> deleteDocument(const std::string& driverId, const DriverDocument& document,
                                fw::Cancellable cancellable = {}) const;

  // POST /driver-vehicle-assignments.
  fw::Task<void> createAssignment(const AssignmentDraft& draft, fw::Cancellable cancellable = {}) const;
  // POST /driver-vehicle-assignments/<id>/end with the body {}.
  fw::Task<void> endAssignment(const std::string& assignmentId, fw::Cancellable cancellable = {}) const;

  // The incidents and availability periods page by page (from 1), kPageSize rows a page.
  static constexpr int kPageSize = 50;
  fw::Task<std::vector<DriverIncident>> incidents(const std::string& driverId, int page,
                                                  fw::Cancellable cancellable = {}) const;
  fw::Task<void> createIncident(const std::string& driverId, const IncidentDraft& draft,
                                fw::Cancellable cancellable = {}) const;
  // PATCH {"verificationStatus"} with "expectedVersion" in the body when the incident's
  // version is known; no "If-Match".
  fw::Task<void> setIncidentVerification(const std::string& driverId, const DriverIncident& incident,
                                         const std::string& status, fw::Cancellable cancellable = {}) const;
  fw::Task<std::vector<AvailabilityEntry>> availability(const std::string& driverId, int page,
                                                        fw::Cancellable cancellable = {}) const;
  fw::Task<void> setAvailability(const std::string& driverId, const AvailabilityDraft& draft,
                                 fw::Cancellable cancellable = {}) const;

  // A list member of a GET answer under /drivers/<id><tail>, read with T::fromJson: an
  // answer that is not an object, a member that is not a list and entries that are not
  // objects give nothing. Shared with the driver file's paged lists, which pass their
  // page query.
  template <class T>
  fw::Task<std::vector<T>> list(const std::string& driverId, std::string tail, std::string member,
                                fw::QueryParameters query, fw::Cancellable cancellable = {}) const;

 private:
  std::shared_ptr<KavriApi> api_;
};

namespace driver_file_wire {

// The answer of GET /drivers/<id><tail>, through the guard.
fw::Task<fw::Json> listAnswer(std::shared_ptr<KavriApi> api, std::string driverId, std::string tail,
                              fw::QueryParameters query, fw::Cancellable cancellable);
std::vector<fw::Json> listEntries(const fw::Json& answer, const std::string& member);

template <class T>
fw::Task<std::vector<T>> readList(std::shared_ptr<KavriApi> api, std::string driverId, std::string tail,
                                  std::string member, fw::QueryParameters query, fw::Cancellable cancellable) {
  fw::Task<fw::Json> asking =
      listAnswer(std::move(api), std::move(driverId), std::move(tail), std::move(query), std::move(cancellable));
  const fw::Json answer = co_await std::move(asking);
  std::vector<T> rows;
  for (const fw::Json& entry : listEntries(answer, member)) rows.push_back(T::fromJson(entry));
  co_return rows;
}

}  // namespace driver_file_wire

template <class T>
fw::Task<std::vector<T>> DioDriverFileRepository::list(const std::string& driverId, std::string tail,
                                                       std::string member, fw::QueryParameters query,
                                                       fw::Cancellable cancellable) const {
  return driver_file_wire::readList<T>(api_, driverId, std::move(tail), std::move(member), std::move(query),
                                       std::move(cancellable));
}

}  // namespace app
