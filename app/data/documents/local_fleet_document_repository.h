#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "data/documents/dio_fleet_document_repository.h"
#include "data/local/local_first_parts.h"
#include "data/local/local_rows.h"

namespace app {

class LocalStore;

// Fleet papers while the offline store is open, over its scope "fleetDocuments". Lists
// and single papers are read local first; a paper without a file is created as a pending
// row with a queued POST once the scope is ready; a paper the store holds is deleted by a
// queued DELETE. Everything that moves a file goes to the server through the remote twin,
// which then refreshes the scope in the background.
class LocalFleetDocumentRepository final : public FleetDocumentRepository {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  static constexpr const char* kScope = "fleetDocuments";

  LocalFleetDocumentRepository(std::shared_ptr<LocalStore> store, std::shared_ptr<DioFleetDocumentRepository> remote,
                               Clock clock = {});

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

  // One page of rows as the list shows them: the query's members equal, newest
  // "createdAt" first (rows without one last), 200 rows from (page - 1) * 200.
  static std::vector<FleetDocument> localPage(std::vector<fw::Json> rows, const DocumentQuery& query);
  // The same page from a ready store, filtered, ordered and cut by SQLite.
  static fw::Task<std::vector<FleetDocument>> storePage(LocalRows rows, DocumentQuery query);

  // "2026-03-31T08:05:09.120Z": UTC with milliseconds, the microseconds after them only
  // when they are not zero ("...09.120345Z").
  static std::string createdAtText(std::chrono::system_clock::time_point at);

  using Parts = LocalFirstParts<DioFleetDocumentRepository, Clock>;

 private:
  std::shared_ptr<const Parts> parts_;
};

}  // namespace app
