/*
 * Every repository method goes through `step`, which notes the call in `calls`, waits for `delay`
 * and throws what `refuse` returns; only after that is the answer taken from the public members.
 * The recording members are mutable because the repository's methods are const. Writes have no
 * effect on later reads: created documents, added pages and removals leave `documents` and
 * `pageList` as the test set them.
 */
#pragma once

#include <async/task.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/documents/document_failure.h"
#include "data/documents/fleet_document_repository.h"

namespace testsupport {

// A fleet paper repository that records every call and answers from its members: a paper
// with a failure scripted for one call is refused with that DocumentFailure.
class FakeFleetDocuments : public app::FleetDocumentRepository {
 public:
  struct Call {
    std::string op;
    std::string id;    // the document id, or the draft's entity id
    std::string path;  // the file of an upload, or the page id
  };

  mutable std::vector<Call> calls;
  // A draft is stored before `step` runs, so a create or a photo reading that is refused still
  // leaves its draft here.
  mutable std::vector<app::DocumentDraft> drafts;
  std::vector<app::FleetDocument> documents;
  std::vector<app::DocumentPage> pageList;
  std::optional<app::DocumentPhotoProposal> proposal;  // none: the reading fails
  std::string fileBytes = "file";
  // Refuses the n-th call (from 0) of `op` with the message, when set.
  std::function<std::optional<app::DocumentFailure>(const std::string& op, int n)> refuse;
  // Awaited before answering, when set (a slow server).
  std::function<fw::Task<void>()> delay;

  fw::Task<std::vector<app::FleetDocument>> list(std::string orgId, app::DocumentQuery,
                                                 fw::Cancellable = {}) const override {
    co_await step("list", orgId, "");
    co_return documents;
  }
  fw::Task<app::FleetDocument> get(std::string id, fw::Cancellable = {}) const override {
    co_await step("get", id, "");
    for (const auto& d : documents)
      if (d.id == id) co_return d;
    throw app::DocumentFailure(std::string("Not found"));
  }
  fw::Task<app::FleetDocument> create(app::DocumentDraft draft) const override {
    drafts.push_back(draft);
    co_await step("create", draft.entityId, "");
    co_return created(draft);
  }
  fw::Task<app::FleetDocument> createWithFile(app::DocumentDraft draft, std::string path) const override {
    drafts.push_back(draft);
    co_await step("createWithFile", draft.entityId, path);
    co_return created(draft);
  }
  fw::Task<app::DocumentPage> addPage(std::string id, std::string path) const override {
    co_await step("addPage", id, path);
    // `step` has already recorded this call, so the size includes it: after three earlier calls of
    // whatever kind the page is "p4".
    co_return app::DocumentPage{"p" + std::to_string(calls.size()), "extra", 2};
  }
  fw::Task<std::vector<app::DocumentPage>> pages(std::string id, fw::Cancellable = {}) const override {
    co_await step("pages", id, "");
    co_return pageList;
  }
  fw::Task<std::string> downloadFile(std::string id, fw::Cancellable = {}) const override {
    co_await step("downloadFile", id, "");
    co_return fileBytes;
  }
  fw::Task<std::string> downloadPage(std::string id, std::string pageId, fw::Cancellable = {}) const override {
    co_await step("downloadPage", id, pageId);
    co_return fileBytes;
  }
  fw::Task<void> deletePage(std::string id, std::string pageId) const override {
    co_await step("deletePage", id, pageId);
  }
  fw::Task<void> remove(std::string id) const override { co_await step("remove", id, ""); }
  fw::Task<app::DocumentPhotoProposal> readPhoto(app::DocumentDraft draft, std::string path) const override {
    drafts.push_back(draft);
    co_await step("readPhoto", draft.entityId, path);
    // Reached only when `refuse` let the call through, so a scripted failure wins over a missing
    // proposal.
    if (!proposal) throw app::DocumentFailure(std::string("unreadable"));
    co_return *proposal;
  }

  int count(const std::string& op) const {
    int n = 0;
    for (const Call& call : calls) n += call.op == op;
    return n;
  }

 private:
  fw::Task<void> step(std::string op, std::string id, std::string path) const {
    // Counted before the push, so the first call of an `op` is number 0, and before the delay, so
    // overlapping calls keep the numbers they started with.
    const int n = count(op);
    // Recorded before waiting or throwing: a slow call can be seen while it is pending, and a
    // refused one still counts.
    calls.push_back({op, id, path});
    if (delay) co_await delay();
    if (refuse)
      if (std::optional<app::DocumentFailure> failure = refuse(op, n)) throw *failure;
  }
  static app::FleetDocument created(const app::DocumentDraft& draft) {
    app::FleetDocument document;
    // The id derives from the entity, so two drafts for entity "v1" both give "new-v1".
    document.id = "new-" + draft.entityId;
    document.entityType = draft.entityType;
    document.entityId = draft.entityId;
    document.documentType = draft.documentType;
    return document;
  }
};

}  // namespace testsupport
