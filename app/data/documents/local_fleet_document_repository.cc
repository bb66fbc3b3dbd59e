/*
 * Serves fleet papers from the offline store where it can and from the server otherwise. The
 * public methods only start free coroutines, or call the remote directly; the coroutines share one
 * immutable bundle of store, remote and clock. Lists, creations without a file and deletions first
 * ask whether the scope is ready, which decides between store and server. Local writes are queued
 * first and announced with wrote() afterwards, while file operations go to the server first and
 * then call warm() on the store.
 */
#include "data/documents/local_fleet_document_repository.h"

#include <http/http_exception.h>
#include <json/json_members.h>

#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "data/documents/document_failure.h"
#include "data/local/newest_first.h"
#include "data/local/row_query.h"
#include "data/sync/ids.h"
#include "data/sync/local_store.h"

namespace app {

namespace {

using Parts = LocalFleetDocumentRepository::Parts;
using PartsPtr = std::shared_ptr<const Parts>;

const std::string kScope = LocalFleetDocumentRepository::kScope;

LocalRows rowsOf(const Parts& parts) { return LocalRows(parts.store->engine()->db()); }

// The row reader and the parts stay in this coroutine's frame, so both outlive the read they
// serve.
fw::Task<std::optional<fw::Json>> composedRow(PartsPtr parts, std::string id) {
  const LocalRows rows = rowsOf(*parts);
  fw::Task<std::optional<fw::Json>> reading = rows.composedRow(kScope, std::move(id));
  co_return co_await std::move(reading);
}

fw::Task<bool> scopeReady(PartsPtr parts) {
  fw::Task<bool> asking = parts->store->ready(kScope);
  co_return co_await std::move(asking);
}

// An absent or empty filter lets every row pass; a set one needs the member to be present as text
// and exactly equal.
bool keeps(const fw::Json& row, const char* member, const std::optional<std::string>& wanted) {
  if (!wanted || wanted->empty()) return true;
  const std::optional<std::string> value = fw::json::optionalString(row, member);
  return value && *value == *wanted;
}

// Page 1 starts at 0 and page 3 at 400; a page below 1 is read as the first. Widening before the
// multiplication keeps large page numbers from overflowing an int.
std::int64_t offsetOf(const DocumentQuery& query) {
  return static_cast<std::int64_t>(std::max(query.page - 1, 0)) * DocumentQuery::kPageSize;
}

// The flag is raised only after the answer has arrived, so a request that throws leaves it false
// and rows taken from the store instead are still filtered and cut.
fw::Task<std::vector<fw::Json>> fetchedRows(std::shared_ptr<DioFleetDocumentRepository> remote, std::string orgId,
                                            DocumentQuery query, fw::Cancellable cancellable,
                                            std::shared_ptr<bool> fromServer) {
  fw::Task<std::vector<fw::Json>> asking = remote->listRows(std::move(orgId), std::move(query), std::move(cancellable));
  std::vector<fw::Json> rows = co_await std::move(asking);
  *fromServer = true;
  co_return rows;
}

fw::Task<std::vector<FleetDocument>> listLocally(PartsPtr parts, std::string orgId, DocumentQuery query,
                                                 fw::Cancellable cancellable) {
  fw::Task<bool> asking = scopeReady(parts);
  // A ready scope answers alone, without a request to the server.
  if (co_await std::move(asking)) {
    fw::Task<std::vector<FleetDocument>> reading = LocalFleetDocumentRepository::storePage(rowsOf(*parts), query);
    co_return co_await std::move(reading);
  }
  // The server's rows are its page of the query already; only rows the store gives are
  // filtered and cut here. Which of the two came back is known from the fetch itself.
  auto fromServer = std::make_shared<bool>(false);
  // The fetch owns copies of all it uses, and shares the flag with the page function below, which
  // reads it after the fetch has run or failed.
  LocalStore::Fetch fetch = [remote = parts->remote, orgId, query, cancellable, fromServer]() {
    return fetchedRows(remote, orgId, query, cancellable, fromServer);
  };
  std::function<std::vector<FleetDocument>(std::vector<fw::Json>)> page = [query,
                                                                            fromServer](std::vector<fw::Json> rows) {
    // Cutting server rows again would lose them: page 2 arrives as at most 200 rows, and skipping
    // 200 of those would leave nothing.
    if (!*fromServer) return LocalFleetDocumentRepository::localPage(std::move(rows), query);
    std::vector<FleetDocument> documents;
    documents.reserve(rows.size());
    for (const fw::Json& row : rows) documents.push_back(FleetDocument::fromJson(row));
    return documents;
  };
  // The await has to stay inside the try: returning the task unawaited would let the HTTP error
  // surface in the caller, past this translation.
  try {
    fw::Task<std::vector<FleetDocument>> reading = LocalStore::localFirstList<std::vector<FleetDocument>>(
        parts->store, kScope, std::move(fetch), std::move(page));
    co_return co_await std::move(reading);
  } catch (const fw::HttpException& error) {
    throw DocumentFailure::fromHttpError(error);
  }
}

// Reads the store's row first, then decides: a pending row is returned at once, otherwise the
// server is asked and the row serves only as a fallback. The id is copied into the first read
// because the request still needs it.
fw::Task<FleetDocument> getLocally(PartsPtr parts, std::string id, fw::Cancellable cancellable) {
  fw::Task<std::optional<fw::Json>> reading = composedRow(parts, id);
  const std::optional<fw::Json> row = co_await std::move(reading);
  // A change the server has not confirmed yet wins over its answer.
  if (row && fw::json::flag(*row, "pending")) co_return FleetDocument::fromJson(*row);
  try {
    fw::Task<FleetDocument> asking = parts->remote->get(std::move(id), std::move(cancellable));
    co_return co_await std::move(asking);
  } catch (const DocumentFailure&) {
    // Without a row there is nothing to fall back on, so the failure goes on to the caller; past
    // this point the row is known to exist. Exceptions other than DocumentFailure are not caught
    // here.
    if (!row) throw;
  }
  co_return FleetDocument::fromJson(*row);
}

// Creates a paper without a file. With a ready scope it queues the POST together with a local row
// and returns without waiting for the server; otherwise the server creates it directly.
fw::Task<FleetDocument> createLocally(PartsPtr parts, DocumentDraft draft) {
  fw::Task<bool> asking = scopeReady(parts);
  if (!co_await std::move(asking)) {
    fw::Task<FleetDocument> sending = parts->remote->create(std::move(draft));
    co_return co_await std::move(sending);
  }
  // The same client id goes into the request body and the local row, so both speak of one paper.
  const std::string id = newUuidV4();
  fw::Json body = draft.toJson();
  body["id"] = id;
  // The row starts as a copy of the body, but names the organisation "organizationId" instead of
  // "orgId" and gains a creation time. These changes must stay out of the body, which is what gets
  // queued for the server.
  fw::Json row = body;
  row.erase("orgId");
  row["organizationId"] = draft.orgId;
  // The time gives the new row its place in the newest-first lists; an empty clock means the
  // system clock.
  row["createdAt"] = LocalFleetDocumentRepository::createdAtText(parts->clock ? parts->clock()
                                                                              : std::chrono::system_clock::now());
  fw::Task<QueuedWrite> queuing = parts->store->engine()->writer().create(body, "/fleet-documents", row, kScope);
  co_await std::move(queuing);
  // Announced only once the write is queued, so whoever reacts by reading the store finds the new
  // row.
  parts->store->wrote(kScope);
  fw::Task<std::optional<fw::Json>> reading = composedRow(parts, id);
  const std::optional<fw::Json> composed = co_await std::move(reading);
  // Should the store give no row back, the one just built is returned instead.
  co_return FleetDocument::fromJson(composed ? *composed : row);
}

// The server must accept the file before the store is touched, so a failed upload leaves no row
// behind. The draft is passed as a copy because the cached row is built from it afterwards.
fw::Task<FleetDocument> createWithFileLocally(PartsPtr parts, DocumentDraft draft, std::string path) {
  fw::Task<FleetDocument> sending = parts->remote->createWithFile(draft, std::move(path));
  FleetDocument created = co_await std::move(sending);
  fw::Json row = draft.toJson();
  row.erase("orgId");
  // The id comes from the server's answer here, not from a client id as in createLocally.
  row["id"] = created.id;
  row["organizationId"] = draft.orgId;
  fw::Task<void> caching = parts->store->cache(kScope, {std::move(row)});
  co_await std::move(caching);
  // The cached row holds only the draft's members and the ids, so the refresh is started after it
  // to bring in the server's own version.
  parts->store->warm();
  co_return created;
}

// The refresh runs only after a successful upload; a failure leaves the coroutine before it.
// deletePageLocally keeps the same order.
fw::Task<DocumentPage> addPageLocally(PartsPtr parts, std::string id, std::string path) {
  fw::Task<DocumentPage> sending = parts->remote->addPage(std::move(id), std::move(path));
  DocumentPage page = co_await std::move(sending);
  parts->store->warm();
  co_return page;
}

fw::Task<void> deletePageLocally(PartsPtr parts, std::string id, std::string pageId) {
  fw::Task<void> sending = parts->remote->deletePage(std::move(id), std::move(pageId));
  co_await std::move(sending);
  parts->store->warm();
}

// Queues the deletion only for a paper found in a ready scope. When the scope is not ready or has
// no such row, the server is asked directly and its failure reaches the caller.
fw::Task<void> removeLocally(PartsPtr parts, std::string id) {
  fw::Task<bool> asking = scopeReady(parts);
  bool held = false;
  if (co_await std::move(asking)) {
    const LocalRows rows = rowsOf(*parts);
    // The id is copied here because both branches below still use it.
    fw::Task<std::optional<LocalRow>> reading = rows.localRow(kScope, id);
    held = (co_await std::move(reading)).has_value();
  }
  if (!held) {
    fw::Task<void> sending = parts->remote->remove(std::move(id));
    co_await std::move(sending);
    co_return;
  }
  const std::string path = document_paths::document(id);
  fw::Task<QueuedWrite> queuing = parts->store->engine()->writer().remove(path, id, kScope);
  co_await std::move(queuing);
  parts->store->wrote(kScope);
}

}  // namespace

// The parts are shared and immutable: each coroutine holds its own pointer to them, so a running
// task may outlive the repository.
LocalFleetDocumentRepository::LocalFleetDocumentRepository(std::shared_ptr<LocalStore> store,
                                                           std::shared_ptr<DioFleetDocumentRepository> remote,
                                                           Clock clock)
    : parts_(std::make_shared<const Parts>(Parts{std::move(store), std::move(remote), std::move(clock)})) {}

// Filters, then sorts, then cuts; another order would give pages with gaps or wrong neighbours.
// With 450 matching rows, page 3 skips 400 and returns the last 50, and page 4 skips 600 and is
// empty.
std::vector<FleetDocument> LocalFleetDocumentRepository::localPage(std::vector<fw::Json> rows,
                                                                   const DocumentQuery& query) {
  std::vector<fw::Json> kept;
  for (fw::Json& row : rows) {
    if (!keeps(row, "entityType", query.entityType) || !keeps(row, "entityId", query.entityId) ||
        !keeps(row, "documentType", query.documentType))
      continue;
    kept.push_back(std::move(row));
  }
  kept = newestFirst(std::move(kept), "createdAt");
  const auto skip = static_cast<std::size_t>(offsetOf(query));
  std::vector<FleetDocument> page;
  for (std::size_t i = skip; i < kept.size() && page.size() < DocumentQuery::kPageSize; ++i)
    page.push_back(FleetDocument::fromJson(kept[i]));
  return page;
}

// Builds the query with the same rules as localPage: empty filters are left out, and the offset
// comes from the same helper. The two must change together, or a list would differ depending on
// whether the scope is ready.
fw::Task<std::vector<FleetDocument>> LocalFleetDocumentRepository::storePage(LocalRows rows, DocumentQuery query) {
  RowQuery narrowing;
  if (query.entityType && !query.entityType->empty()) narrowing.whereText("entityType", *query.entityType);
  if (query.entityId && !query.entityId->empty()) narrowing.whereText("entityId", *query.entityId);
  if (query.documentType && !query.documentType->empty()) narrowing.whereText("documentType", *query.documentType);
  narrowing.newestFirstBy("createdAt").page(offsetOf(query), DocumentQuery::kPageSize);
  fw::Task<std::vector<fw::Json>> reading = rows.composedRows(kScope, std::move(narrowing));
  const std::vector<fw::Json> kept = co_await std::move(reading);
  std::vector<FleetDocument> page;
  page.reserve(kept.size());
  for (const fw::Json& row : kept) page.push_back(FleetDocument::fromJson(row));
  co_return page;
}

std::string LocalFleetDocumentRepository::createdAtText(std::chrono::system_clock::time_point at) {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count();
  std::int64_t seconds = us / 1000000;
  std::int64_t fraction = us % 1000000;
  // Division truncates toward zero, so a time before 1970 leaves a negative fraction. One
  // microsecond before the epoch gives 0 s and -1, corrected to -1 s and 999999, which prints as
  // 1969-12-31T23:59:59.999999Z.
  if (fraction < 0) {
    fraction += 1000000;
    seconds -= 1;
  }
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm utc{};
  // gmtime_r fills the caller's own struct, so concurrent calls do not share a buffer as they may
  // with gmtime.
  gmtime_r(&time, &utc);
  char text[48];
  // A fraction of 120345 splits into 120 and 345 and prints as .120345Z; 120000 leaves 0
  // microseconds and prints as .120Z.
  const int millis = static_cast<int>(fraction / 1000);
  const int micros = static_cast<int>(fraction % 1000);
  if (micros == 0)
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
  else
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis, micros);
  return text;
}

// Not a coroutine: it copies the shared parts into the task, so nothing in the task refers back to
// this object. The other methods that start a local coroutine do the same.
fw::Task<std::vector<FleetDocument>> LocalFleetDocumentRepository::list(std::string orgId, DocumentQuery query,
                                                                        fw::Cancellable cancellable) const {
  return listLocally(parts_, std::move(orgId), std::move(query), std::move(cancellable));
}

fw::Task<FleetDocument> LocalFleetDocumentRepository::get(std::string id, fw::Cancellable cancellable) const {
  return getLocally(parts_, std::move(id), std::move(cancellable));
}

fw::Task<FleetDocument> LocalFleetDocumentRepository::create(DocumentDraft draft) const {
  return createLocally(parts_, std::move(draft));
}

fw::Task<FleetDocument> LocalFleetDocumentRepository::createWithFile(DocumentDraft draft, std::string path) const {
  return createWithFileLocally(parts_, std::move(draft), std::move(path));
}

fw::Task<DocumentPage> LocalFleetDocumentRepository::addPage(std::string id, std::string path) const {
  return addPageLocally(parts_, std::move(id), std::move(path));
}

// Pages and downloads are not kept in the store, so they go straight to the server and fail when
// it cannot be reached.
fw::Task<std::vector<DocumentPage>> LocalFleetDocumentRepository::pages(std::string id,
                                                                        fw::Cancellable cancellable) const {
  return parts_->remote->pages(std::move(id), std::move(cancellable));
}

fw::Task<std::string> LocalFleetDocumentRepository::downloadFile(std::string id, fw::Cancellable cancellable) const {
  return parts_->remote->downloadFile(std::move(id), std::move(cancellable));
}

fw::Task<std::string> LocalFleetDocumentRepository::downloadPage(std::string id, std::string pageId,
                                                                 fw::Cancellable cancellable) const {
  return parts_->remote->downloadPage(std::move(id), std::move(pageId), std::move(cancellable));
}

fw::Task<void> LocalFleetDocumentRepository::deletePage(std::string id, std::string pageId) const {
  return deletePageLocally(parts_, std::move(id), std::move(pageId));
}

fw::Task<void> LocalFleetDocumentRepository::remove(std::string id) const {
  return removeLocally(parts_, std::move(id));
}

// Reading a photo changes no stored paper, so neither a queued write nor a refresh follows.
fw::Task<DocumentPhotoProposal> LocalFleetDocumentRepository::readPhoto(DocumentDraft draft, std::string path) const {
  return parts_->remote->readPhoto(std::move(draft), std::move(path));
}

}  // namespace app
