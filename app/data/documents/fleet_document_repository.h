#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>

#include <string>
#include <vector>

#include "data/documents/document_draft.h"
#include "data/documents/document_page.h"
#include "data/documents/document_photo_proposal.h"
#include "data/documents/document_query.h"
#include "data/documents/fleet_document.h"

namespace app {

// The one door of fleet papers to their data. Server refusals, transport failures and
// unreadable local files reach the caller as DocumentFailure (plus whatever the offline
// store itself throws); an id that cannot be one path segment fails before anything is
// sent. A task holds what it needs and may outlive the repository.
class FleetDocumentRepository {
 public:
  virtual ~FleetDocumentRepository() = default;

  virtual fw::Task<std::vector<FleetDocument>> list(std::string orgId, DocumentQuery query,
                                                    fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<FleetDocument> get(std::string id, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<FleetDocument> create(DocumentDraft draft) const = 0;
  virtual fw::Task<FleetDocument> createWithFile(DocumentDraft draft, std::string path) const = 0;
  virtual fw::Task<DocumentPage> addPage(std::string id, std::string path) const = 0;
  virtual fw::Task<std::vector<DocumentPage>> pages(std::string id, fw::Cancellable cancellable = {}) const = 0;
  // The raw bytes of the main file or of one page; an empty answer fails.
  virtual fw::Task<std::string> downloadFile(std::string id, fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<std::string> downloadPage(std::string id, std::string pageId,
                                             fw::Cancellable cancellable = {}) const = 0;
  virtual fw::Task<void> deletePage(std::string id, std::string pageId) const = 0;
  virtual fw::Task<void> remove(std::string id) const = 0;
  // Fails with "Only image photos can be read" before anything is sent for a file that
  // is not an image; a lost connection or a time-out stays the HTTP client's failure.
  virtual fw::Task<DocumentPhotoProposal> readPhoto(DocumentDraft draft, std::string path) const = 0;
};

}  // namespace app
