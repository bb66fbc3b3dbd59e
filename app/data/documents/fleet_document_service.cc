/*
 * Stands between the screens and the repository and mostly passes calls on with their arguments
 * moved. Two calls do more: a list without an organisation is answered here, and a paper with
 * several photos becomes one creation followed by one page upload after another. That sequence
 * runs in a free coroutine owning its arguments, so it does not need the service to stay alive.
 */
#include "data/documents/fleet_document_service.h"

#include "data/documents/document_failure.h"

namespace app {

namespace {

using Repository = std::shared_ptr<const FleetDocumentRepository>;

// list() is not a coroutine itself, so its early answer needs a task made here.
fw::Task<std::vector<FleetDocument>> noDocuments() { co_return std::vector<FleetDocument>(); }

// Everything is taken by value: the arguments live in the coroutine frame, and the shared pointer
// keeps the repository alive across each co_await.
fw::Task<DocumentUploadOutcome> createPaper(Repository repository, DocumentDraft draft,
                                            std::vector<std::string> paths) {
  if (paths.empty()) {
    fw::Task<FleetDocument> creating = repository->create(std::move(draft));
    co_await std::move(creating);
    co_return DocumentUploadOutcome{0};
  }
  // The paper comes first because the pages need the id from its answer; a failure here is not
  // caught, so no page is tried.
  fw::Task<FleetDocument> creating = repository->createWithFile(std::move(draft), paths.front());
  const FleetDocument document = co_await std::move(creating);
  for (std::size_t i = 1; i < paths.size(); ++i) {
    try {
      fw::Task<DocumentPage> adding = repository->addPage(document.id, paths[i]);
      co_await std::move(adding);
    } catch (const DocumentFailure&) {
      // The refused page is counted too: with 4 paths and a refusal at i = 2, 4 - 2 = 2 pages
      // failed, while the paper and the page at i = 1 stay.
      co_return DocumentUploadOutcome{static_cast<int>(paths.size() - i)};
    }
  }
  co_return DocumentUploadOutcome{0};
}

}  // namespace

FleetDocumentService::FleetDocumentService(std::shared_ptr<const FleetDocumentRepository> repository)
    : repository_(std::move(repository)) {}

fw::Task<std::vector<FleetDocument>> FleetDocumentService::list(DocumentRequest request,
                                                                fw::Cancellable cancellable) const {
  if (!request.orgId || request.orgId->empty()) return noDocuments();
  return repository_->list(*request.orgId, std::move(request.query), std::move(cancellable));
}

fw::Task<FleetDocument> FleetDocumentService::get(std::string id, fw::Cancellable cancellable) const {
  return repository_->get(std::move(id), std::move(cancellable));
}

fw::Task<void> FleetDocumentService::remove(std::string id) const { return repository_->remove(std::move(id)); }

fw::Task<std::string> FleetDocumentService::downloadFile(std::string id, fw::Cancellable cancellable) const {
  return repository_->downloadFile(std::move(id), std::move(cancellable));
}

fw::Task<std::string> FleetDocumentService::downloadPage(std::string id, std::string pageId,
                                                         fw::Cancellable cancellable) const {
  return repository_->downloadPage(std::move(id), std::move(pageId), std::move(cancellable));
}

fw::Task<void> FleetDocumentService::deletePage(std::string id, std::string pageId) const {
  return repository_->deletePage(std::move(id), std::move(pageId));
}

fw::Task<std::vector<DocumentPage>> FleetDocumentService::pages(std::string id, fw::Cancellable cancellable) const {
  return repository_->pages(std::move(id), std::move(cancellable));
}

fw::Task<DocumentPhotoProposal> FleetDocumentService::readPhoto(DocumentDraft draft, std::string path) const {
  return repository_->readPhoto(std::move(draft), std::move(path));
}

fw::Task<DocumentUploadOutcome> FleetDocumentService::createWithPages(DocumentDraft draft,
                                                                      std::vector<std::string> paths) const {
  return createPaper(repository_, std::move(draft), std::move(paths));
}

}  // namespace app
