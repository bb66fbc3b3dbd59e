#pragma once

#include <chrono>
#include <memory>

#include "data/documents/fleet_document_repository.h"
#include "json/json.h"

namespace app {

class KavriApi;

namespace document_paths {
// "/fleet-documents/<id>", the ids as single path segments.
std::string document(const std::string& id);
std::string pages(const std::string& id);
std::string sides(const std::string& id);
std::string side(const std::string& id, const std::string& pageId);
}  // namespace document_paths

// The readers of the server's answers, each tolerant of any answer.
struct FleetDocumentDtoMapper {
  // The objects of "documents" (other elements skipped); empty for anything else.
  static std::vector<FleetDocument> documents(const fw::Json& answer);
  // The "document" object, else an empty object.
  static fw::Json documentFromResponse(const fw::Json& answer);
  // The objects of "sides" as pages.
  static std::vector<DocumentPage> pagesFromResponse(const fw::Json& answer);
  // The "side" object as a page, else an empty object's.
  static DocumentPage pageFromResponse(const fw::Json& answer);
};

// Fleet papers over the REST resource "/fleet-documents". Every operation runs inside one
// guard: an unreadable local file, an ApiFailure of the resumable upload and an HTTP
// client failure all become DocumentFailure; other failures pass unchanged.
class DioFleetDocumentRepository final : public FleetDocumentRepository {
 public:
  // The photo reading's own time-outs: the image goes inline and the reading takes time.
  struct Options {
    std::chrono::milliseconds readSendTimeout{60000};
    std::chrono::milliseconds readReceiveTimeout{120000};
  };

  explicit DioFleetDocumentRepository(std::shared_ptr<KavriApi> api);
  DioFleetDocumentRepository(std::shared_ptr<KavriApi> api, Options options);

  fw::Task<std::vector<FleetDocument>> list(std::string orgId, DocumentQuery query,
                                            fw::Cancellable cancellable = {}) const override;
  fw::Task<FleetDocument> get(std::string id, fw::Cancellable cancellable = {}) const override;
  fw::Task<FleetDocument> create(DocumentDraft draft) const override;
  fw::Task<FleetDocument> createWithFile(DocumentDraft draft, std::string path) const override;
  fw::Task<DocumentPage> addPage(std::string id, std::string path) const override;
  fw::Task<std::vector<DocumentPage>> pages(std::string id, fw::Cancellable cancellable = {}) const override;
  fw::Task<std::string> downloadFile(std::string id, fw::Cancellable cancellable = {}) const override;
  fw::Task<std::string> downloadPage(std::string id, std::string pageId,
                                     fw::Cancellable cancellable = {}) const override;
  fw::Task<void> deletePage(std::string id, std::string pageId) const override;
  fw::Task<void> remove(std::string id) const override;
  fw::Task<DocumentPhotoProposal> readPhoto(DocumentDraft draft, std::string path) const override;

  // The objects under "documents" of one list page, the HTTP client's failure as it is:
  // the local repository caches these rows and tells a lost connection from a refusal.
  fw::Task<std::vector<fw::Json>> listRows(std::string orgId, DocumentQuery query,
                                           fw::Cancellable cancellable = {}) const;

  const std::shared_ptr<KavriApi>& api() const { return api_; }

 private:
  std::shared_ptr<KavriApi> api_;
  Options options_;
};

}  // namespace app
