#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/documents/fleet_document_repository.h"

namespace app {

// What every screen calls for fleet papers: the repository's operations, a list sent
// only with an organisation, and a paper created with its photos.
class FleetDocumentService {
 public:
  explicit FleetDocumentService(std::shared_ptr<const FleetDocumentRepository> repository);

  // The empty list at once when the request names no organisation.
  fw::Task<std::vector<FleetDocument>> list(DocumentRequest request, fw::Cancellable cancellable = {}) const;
  fw::Task<FleetDocument> get(std::string id, fw::Cancellable cancellable = {}) const;
  fw::Task<void> remove(std::string id) const;
  fw::Task<std::string> downloadFile(std::string id, fw::Cancellable cancellable = {}) const;
  fw::Task<std::string> downloadPage(std::string id, std::string pageId, fw::Cancellable cancellable = {}) const;
  fw::Task<void> deletePage(std::string id, std::string pageId) const;
  fw::Task<std::vector<DocumentPage>> pages(std::string id, fw::Cancellable cancellable = {}) const;
  fw::Task<DocumentPhotoProposal> readPhoto(DocumentDraft draft, std::string path) const;

  // Without paths, the paper with its storage reference. Otherwise the first path becomes
  // the paper's file (a failure reaches the caller) and the others are added as pages
  // strictly one after another; the first page refused with a DocumentFailure stops
  // them: `failedPages` counts it and those after it.
  fw::Task<DocumentUploadOutcome> createWithPages(DocumentDraft draft, std::vector<std::string> paths) const;

  const std::shared_ptr<const FleetDocumentRepository>& repository() const { return repository_; }

 private:
  std::shared_ptr<const FleetDocumentRepository> repository_;
};

}  // namespace app
