// Fleet papers' data access: the REST repository against a loopback server (its one
// guard, the two upload paths, the photo reading, downloads), the local-first one over a
// real encrypted store (pages of held rows, queued creates and deletes), and the service's
// creation with pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "app/support/fake_fleet_documents.h"
#include "data/documents/document_failure.h"
#include "data/documents/fleet_document_providers.h"
#include "data/provider_future.h"
#include "data/sync/outbox_entry.h"
#include "data/sync/store_providers.h"
#include "support/form_parts.h"
#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "data/documents/dio_fleet_document_repository.h"

using namespace shared_data;

namespace {

// The repository comes from the rig's container, so a test settles its store (withStore or
// withoutStore) and any overrides before it calls this.
std::shared_ptr<const app::FleetDocumentRepository> papersOf(DataRig& rig) {
  return rig.container().read(app::fleetDocumentRepositoryProvider);
}

// The failure's message, "none" without one, or what else happened.
template <class T>
std::string outcomeOf(DataRig& rig, fw::Task<T> task) {
  // A DocumentFailure is caught first and gives its bare message; any other standard exception
  // gets the prefix "other: ", so a test can tell a translated failure from one that slipped past
  // the guard.
  try {
    rig.run(std::move(task));
    return "succeeded";
  } catch (const app::DocumentFailure& failure) {
    return failure.message().value_or("none");
  } catch (const std::exception& e) {
    return std::string("other: ") + e.what();
  }
}

// A file of `size` bytes that starts with `head`.
std::string fileOf(const store_testing::TempDir& dir, const std::string& name, const std::string& head,
                   std::size_t size) {
  // The content is padded with 'x' up to `size`, so `head` alone decides what the file looks like.
  // Callers pass a size larger than the head, since resize would otherwise cut it.
  const std::string path = (std::filesystem::path(dir.path()) / name).string();
  std::string bytes = head;
  bytes.resize(size, 'x');
  // Binary mode writes the bytes unchanged, and the temporary stream closes at the end of this
  // statement, so the file is complete before its path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// The storage key is set on purpose: the multipart test checks that it is left out of the form.
// withFile is not touched here, so tests that send a file set it themselves.
app::DocumentDraft draftOf(const std::string& orgId) {
  app::DocumentDraft draft;
  draft.orgId = orgId;
  draft.entityType = "vehicle";
  draft.entityId = "v1";
  draft.documentType = "insurance";
  draft.storageKey = "DOSSIER-1";
  return draft;
}

// The explicit length takes exactly these four bytes and leaves out the literal's terminator.
const std::string kJpeg("\xFF\xD8\xFF\xE0", 4);

}  // namespace

// Each case sends one create with a file and compares what comes out. Whatever goes wrong, the
// caller must see a DocumentFailure, with a message only when the server's JSON object supplies
// one.
TEST(DioFleetDocumentRepository, OneGuardTurnsEveryFailureIntoADocumentFailure) {
  struct Case {
    const char* name;
    std::optional<LoopbackReply> reply;  // none: the file cannot be read
    std::string outcome;
  };
  // The first row carries both keys and expects "message" to win over "error"; the second falls
  // back to "error". The third is an array holding the word "message", which must not be mistaken
  // for a key.
  const std::vector<Case> cases = {
      {"a message", LoopbackReply::json(409, R"({"message": "Already filed", "error": "dup"})"), "Already filed"},
      {"only an error", LoopbackReply::json(400, R"({"error": "bad_kind"})"), "bad_kind"},
      {"a body that is no object", LoopbackReply::json(500, R"(["message"])"), "none"},
      {"no answer", LoopbackReply::dropped(), "none"},
      {"an unreadable file", std::nullopt, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case starts the recorded requests at zero, so the counts below belong to
    // this case alone.
    DataRig rig;
    rig.withoutStore();
    if (c.reply) rig.server.on("POST", "/api/v1/fleet-documents", *c.reply);
    // Without a reply the path names a file that was never written, so the failure arises while
    // reading, before anything is sent.
    const std::string path = c.reply ? fileOf(rig.dir, "scan.jpg", kJpeg, 2000) : rig.dir.path() + "/missing.jpg";
    app::DocumentDraft draft = draftOf(kOrg);
    draft.withFile = true;
    EXPECT_EQ(outcomeOf(rig, papersOf(rig)->createWithFile(draft, path)), c.outcome);
    // The dropped connection also counts as one request: it reached the server and was not tried a
    // second time.
    EXPECT_EQ(rig.requestsTo("POST", "/api/v1/fleet-documents").size(), c.reply ? 1u : 0u);
  }
}

// Two creates and one added page run against the same rig, so request counts add up over the test:
// the small JPEG first, then the large PDF, then the page.
TEST(DioFleetDocumentRepository, SmallFilesGoMultipartLargeOnesTryTheResumableUpload) {
  DataRig rig;
  rig.withoutStore();
  // The server declines resumable uploads with a 404, which must lead to the multipart path and
  // not to a failure.
  rig.server.on("POST", "/api/v1/uploads", LoopbackReply::json(404, R"({"error": "not_found"})"));
  rig.server.on("POST", "/api/v1/fleet-documents", LoopbackReply::json(201, R"({"document": {"id": "d9"}})"));
  rig.server.on("POST", "/api/v1/fleet-documents/d9/pages",
                LoopbackReply::json(201, R"({"side": {"id": "s1", "side": "back", "position": 2}})"));
  app::DocumentDraft draft = draftOf(kOrg);
  draft.withFile = true;
  // The spaces around the number must be gone both in the form fields and in the resumable offer,
  // where "N-1" is expected.
  draft.documentNumber = " N-1 ";
  // 500 * 1024 is 512,000 bytes, below the threshold of 1,048,576.
  const std::string jpeg = fileOf(rig.dir, "front.jpg", kJpeg, 500 * 1024);
  EXPECT_EQ(rig.run(papersOf(rig)->createWithFile(draft, jpeg)).id, "d9");
  EXPECT_TRUE(rig.requestsTo("POST", "/api/v1/uploads").empty()) << "under 1 MiB nothing is offered";
  auto posts = rig.requestsTo("POST", "/api/v1/fleet-documents");
  ASSERT_EQ(posts.size(), 1u);
  // The text fields are joined in the order they arrive, so the comparison below pins their order
  // as well as their values, and an extra or missing field shows up too.
  std::string fields;
  for (const auto& part : testsupport::formPartsOf(posts[0])) {
    if (part.fileName) {
      EXPECT_EQ(part.name, "file");
      EXPECT_EQ(*part.fileName, "front.jpg");
      EXPECT_EQ(part.contentType, std::optional<std::string>("image/jpeg"));
      EXPECT_EQ(part.bytes.size(), 500u * 1024);
    } else {
      fields += part.name + "=" + part.bytes + ";";
    }
  }
  EXPECT_EQ(fields, "orgId=org-1;entityType=vehicle;entityId=v1;documentType=insurance;documentNumber=N-1;")
      << "the draft's body as fields, without a storage key";

  // 3 MiB is above the threshold, so this file is first offered to the uploads endpoint.
  const std::string pdf = fileOf(rig.dir, "scan.pdf", "%PDF-1.7", 3 * 1024 * 1024);
  EXPECT_EQ(rig.run(papersOf(rig)->createWithFile(draft, pdf)).id, "d9");
  const auto offers = rig.requestsTo("POST", "/api/v1/uploads");
  ASSERT_EQ(offers.size(), 1u);
  // The offer names the organisation as its target because the paper has no id yet, and carries
  // the draft's values under "fields".
  const Json offer = Json::parse(offers[0].body);
  EXPECT_EQ(offer.value("target", ""), "document_create");
  EXPECT_EQ(offer.value("targetId", ""), kOrg);
  EXPECT_EQ(offer.value("mimeType", ""), "application/pdf");
  EXPECT_EQ(offer["fields"].value("documentNumber", ""), "N-1");
  // The count includes the JPEG's earlier POST: one for it and one for the declined PDF.
  EXPECT_EQ(rig.requestsTo("POST", "/api/v1/fleet-documents").size(), 2u) << "declined: one multipart POST";

  const app::DocumentPage page = rig.run(papersOf(rig)->addPage("d9", jpeg));
  EXPECT_EQ(page, (app::DocumentPage{"s1", "back", 2}));
  // A page is sent as its file part alone, without the draft fields that go with a create.
  EXPECT_EQ(testsupport::formPartsOf(rig.requestsTo("POST", "/api/v1/fleet-documents/d9/pages")[0]).size(), 1u);
}

// Covers what a reading accepts and sends, then how ids become path segments in downloads and
// deletes.
TEST(DioFleetDocumentRepository, PhotoReadingAndDownloads) {
  DataRig rig;
  rig.withoutStore();
  rig.server.on("POST", "/api/v1/fleet-documents/read-preview",
                LoopbackReply::json(200, R"({"proposal": {"documentType": "vignette", "documentNumber": " VG-1 "}})"));
  // The id "a/b" must be escaped to a%2Fb; a plain slash would split it into two segments and miss
  // this route. The empty body is deliberate, because a download without bytes counts as a
  // failure.
  rig.server.on("GET", "/api/v1/fleet-documents/a%2Fb/file", LoopbackReply::text(200, ""));
  rig.server.on("GET", "/api/v1/fleet-documents/d1/sides/s1/file", LoopbackReply::text(200, "bytes"));
  app::DocumentDraft draft = draftOf(kOrg);
  // The spaces are there to show that a reading passes the entity id on as it stands, unlike the
  // document number, which is trimmed in a create.
  draft.entityId = " v1 ";
  EXPECT_EQ(outcomeOf(rig, papersOf(rig)->readPhoto(draft, fileOf(rig.dir, "a.pdf", "%PDF-1.4", 100))),
            "Only image photos can be read");
  // Plain text is refused with the same message as the PDF, so the rule is to accept images and
  // not merely to exclude PDFs.
  EXPECT_EQ(outcomeOf(rig, papersOf(rig)->readPhoto(draft, fileOf(rig.dir, "a.txt", "hello", 100))),
            "Only image photos can be read");
  EXPECT_TRUE(rig.requestsTo("POST", "/api/v1/fleet-documents/read-preview").empty()) << "nothing sent";
  const app::DocumentPhotoProposal proposal =
      rig.run(papersOf(rig)->readPhoto(draft, fileOf(rig.dir, "b.jpg", kJpeg, 30)));
  EXPECT_EQ(proposal.documentType, std::optional<std::string>("vignette"));
  // The server answered " VG-1 ", so the proposal is trimmed on the way in.
  EXPECT_EQ(proposal.documentNumber, std::optional<std::string>("VG-1"));
  const Json body = Json::parse(rig.requestsTo("POST", "/api/v1/fleet-documents/read-preview")[0].body);
  EXPECT_EQ(body.value("entityId", ""), " v1 ") << "not trimmed";
  // rfind with position 0 tests for a prefix. The bytes FF D8 FF encode to "/9j/", and the top six
  // bits of E0 are 56, which base64 writes as "4".
  EXPECT_EQ(body.value("image", "").rfind("data:image/jpeg;base64,/9j/4", 0), 0u);

  EXPECT_EQ(outcomeOf(rig, papersOf(rig)->downloadFile("a/b")), "none") << "an empty answer fails";
  EXPECT_EQ(rig.run(papersOf(rig)->downloadPage("d1", "s1")), "bytes");
  // An id of ".." would climb out of the collection when the path is resolved. It is turned down
  // before sending, with an exception that is not a DocumentFailure, hence the "other" prefix.
  EXPECT_EQ(outcomeOf(rig, papersOf(rig)->remove("..")).rfind("other", 0), 0u) << "an id that is no segment";
  EXPECT_EQ(rig.requestsUnder("/api/v1/fleet-documents/.."), 0u);
}

// A timeout during a reading has to keep its own type so that callers can recognise a connection
// problem, while a refusal with a message still becomes a DocumentFailure.
TEST(DioFleetDocumentRepository, AReadingThatTimesOutStaysAConnectivityFailure) {
  DataRig rig;
  rig.withoutStore();
  LoopbackReply stalled = LoopbackReply::json(200, "{}");
  // A stalled reply leaves the client waiting until its own receive timeout fires.
  stalled.stall = true;
  rig.server.on("POST", "/api/v1/fleet-documents/read-preview", stalled);
  rig.server.on("POST", "/api/v1/fleet-documents/d1/pages", LoopbackReply::json(503, R"({"message":"busy"})"));
  app::DioFleetDocumentRepository::Options shortened;
  shortened.readReceiveTimeout = std::chrono::milliseconds(300);
  // The repository is built by hand because the provider's one does not take the shortened
  // timeout; the API client is still the rig's. 300 ms keeps the test quick.
  const app::DioFleetDocumentRepository repository(rig.container().read(app::apiProvider), shortened);
  std::exception_ptr failure;
  try {
    rig.run(repository.readPhoto(draftOf(kOrg), fileOf(rig.dir, "b.jpg", kJpeg, 30)));
  } catch (...) {
    // isConnectivityError works on an exception_ptr, so the exception is kept whole here;
    // outcomeOf would reduce it to text.
    failure = std::current_exception();
  }
  ASSERT_TRUE(failure);
  EXPECT_TRUE(app::isConnectivityError(failure)) << "not turned into a refusal of the server";
  EXPECT_EQ(outcomeOf(rig, repository.addPage("d1", fileOf(rig.dir, "c.jpg", kJpeg, 30))), "busy")
      << "the other operations still read the server's refusal";
}

TEST(LocalFleetDocumentRepository, ReadsHeldRowsAndQueuesWhatNeedsNoFile) {
  DataRig rig;
  rig.goOffline();  // queued entries stay in the outbox
  rig.withStore();
  // With the scope marked ready, the list is answered from the store.
  rig.markReady("fleetDocuments");
  // Row i is created at minute i of the day, so d249 gets 04:09. Zero padding makes the order of
  // the texts the same as the order in time.
  for (int i = 0; i < 450; ++i) {
    char at[32];
    std::snprintf(at, sizeof at, "2026-01-01T%02d:%02d:00.000Z", i / 60, i % 60);
    rig.putServerRow("fleetDocuments", Json{{"id", "d" + std::to_string(i)}, {"entityType", "vehicle"},
                                            {"entityId", "v1"}, {"documentType", "insurance"}, {"createdAt", at}});
  }
  // This row is the newest of all but belongs to another vehicle. If the entity filter were lost,
  // it would take the first place and page 2 would start at d250 instead of d249.
  rig.putServerRow("fleetDocuments", Json{{"id", "x"}, {"entityType", "vehicle"}, {"entityId", "v2"},
                                          {"documentType", "insurance"}, {"createdAt", "2027-01-01T00:00:00Z"}});
  auto repository = papersOf(rig);
  app::DocumentQuery query;
  query.entityType = "vehicle";
  query.entityId = "v1";
  query.page = 2;
  // Newest first with 200 rows a page, page 1 holds d449 to d250, page 2 holds d249 to d50, and
  // fifty rows remain.
  const auto page = rig.run(repository->list(kOrg, query));
  ASSERT_EQ(page.size(), 200u);
  EXPECT_EQ(page.front().id, "d249");
  EXPECT_EQ(page.back().id, "d50");
  EXPECT_EQ(rig.requestsUnder("/api/v1/fleet-documents"), 0u) << "a ready scope asks nobody";

  const app::FleetDocument created = rig.run(repository->create(draftOf(kOrg)));
  // No server took part, so the id was made on the client; 36 characters is the length of a UUID
  // in text form.
  EXPECT_EQ(created.id.size(), 36u);
  EXPECT_TRUE(created.createdAt && created.createdAt->ends_with("Z"));
  // The outbox is read in the order of its sequence numbers, which is the order the changes were
  // queued in.
  const auto entries = rig.onStore([](fw::Connection& c) {
    std::vector<app::OutboxEntry> all;
    for (const auto& row : c.query("SELECT * FROM outbox ORDER BY seq")) all.push_back(app::OutboxEntry::fromRow(row));
    return all;
  });
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].method, "POST");
  EXPECT_EQ(entries[0].path, "/fleet-documents");
  const Json body = Json::parse(entries[0].body.value_or("{}"));
  // The queued body carries the id already given to the caller, so the row held locally and the
  // one sent later are the same paper. The body says orgId where the stored row says
  // organizationId.
  EXPECT_EQ(body.value("id", ""), created.id);
  EXPECT_EQ(body.value("orgId", ""), kOrg);
  EXPECT_EQ(rig.row("fleetDocuments", created.id)->data.value("organizationId", ""), kOrg);

  EXPECT_EQ(rig.run(repository->get(created.id)).documentNumber, std::nullopt);
  EXPECT_EQ(rig.requestsUnder("/api/v1/fleet-documents"), 0u) << "a pending row is read at home";

  rig.run(repository->remove("d3"));
  // The create from above is still waiting, so the delete makes two entries.
  EXPECT_EQ(rig.outboxCount(), 2);
  EXPECT_EQ(rig.requestsUnder("/api/v1/fleet-documents"), 0u) << "a held paper's delete is queued";
}

// Here the scope is not ready at first, so the list goes to the server; the second half marks it
// ready and deletes a paper that has no local row.
TEST(LocalFleetDocumentRepository, TheServersPageComesUnpagedAndUnheldPapersAreDeletedThere) {
  DataRig rig;
  rig.withStore();
  // The handler returns three rows whatever page is asked for. Cutting them locally as page 2 of
  // 200 would leave none.
  rig.server.on("GET", "/api/v1/fleet-documents", [](const RecordedRequest&) {
    Json rows = Json::array();
    for (int i = 0; i < 3; ++i) rows.push_back({{"id", "s" + std::to_string(i)}, {"entityType", "vehicle"}});
    return LoopbackReply::json(200, Json{{"documents", rows}}.dump());
  });
  app::DocumentQuery query;
  query.page = 2;
  const auto page = rig.run(papersOf(rig)->list(kOrg, query));
  EXPECT_EQ(page.size(), 3u) << "the server's page 2 is not cut again";
  EXPECT_TRUE(rig.row("fleetDocuments", "s1").has_value()) << "and it is cached";

  rig.markReady("fleetDocuments");
  rig.server.on("DELETE", "/api/v1/fleet-documents/elsewhere", LoopbackReply::json(200, "{}"));
  rig.run(papersOf(rig)->remove("elsewhere"));
  EXPECT_EQ(rig.requestsTo("DELETE", "/api/v1/fleet-documents/elsewhere").size(), 1u)
      << "a paper the store does not hold goes to the server, scope ready or not";
  // The delete was sent directly, so it must not be queued as well.
  EXPECT_EQ(rig.outboxCount(), 0);
}

TEST(FleetDocumentService, CreatesWithPagesOneAfterAnother) {
  struct Case {
    const char* name;
    std::vector<std::string> paths;
    // Called with the operation's name and a zero-based count of that operation's calls, so
    // "addPage" with 0 is the second path: the first path travels with createWithFile.
    std::function<std::optional<app::DocumentFailure>(const std::string&, int)> refuse;
    std::optional<int> failedPages;  // none: the caller gets the failure
    std::string calls;
  };
  const auto refusePage = [](int n) {
    return [n](const std::string& op, int i) -> std::optional<app::DocumentFailure> {
      if (op == "addPage" && i == n) return app::DocumentFailure(std::string("too big"));
      return std::nullopt;
    };
  };
  // In the third row "b" is refused and "c" is never tried, yet both count as failed, which gives
  // 2. When the create itself is refused there is no paper to add pages to, and the failure
  // reaches the caller.
  const std::vector<Case> cases = {
      {"no path", {}, nullptr, 0, "create;"},
      {"one path", {"a"}, nullptr, 0, "createWithFile:a;"},
      {"three, the second refused", {"a", "b", "c"}, refusePage(0), 2, "createWithFile:a;addPage:b;"},
      {"three, all stored", {"a", "b", "c"}, nullptr, 0, "createWithFile:a;addPage:b;addPage:c;"},
      {"the first refused",
       {"a", "b"},
       [](const std::string& op, int) -> std::optional<app::DocumentFailure> {
         if (op == "createWithFile") return app::DocumentFailure(std::string("no"));
         return std::nullopt;
       },
       std::nullopt,
       "createWithFile:a;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fake = std::make_shared<testsupport::FakeFleetDocuments>();
    fake->refuse = c.refuse;
    const app::FleetDocumentService service(fake);
    // Stays empty when the service throws, which is what a case without failedPages expects.
    std::optional<int> failed;
    try {
      failed = fw::runSync(service.createWithPages(draftOf(kOrg), c.paths)).failedPages;
    } catch (const app::DocumentFailure&) {
    }
    EXPECT_EQ(failed, c.failedPages);
    std::string calls;
    for (const auto& call : fake->calls) calls += call.op + (call.path.empty() ? "" : ":" + call.path) + ";";
    EXPECT_EQ(calls, c.calls);
  }
  // A new fake, so that its call list can show that the two lists below never reach the
  // repository.
  auto fake = std::make_shared<testsupport::FakeFleetDocuments>();
  const app::FleetDocumentService service(fake);
  EXPECT_TRUE(fw::runSync(service.list(app::DocumentRequest{std::string(""), {}})).empty());
  EXPECT_TRUE(fw::runSync(service.list(app::DocumentRequest{std::nullopt, {}})).empty());
  EXPECT_TRUE(fake->calls.empty()) << "no organisation, no request";
}

namespace {
// The revision of the papers' scope, as a test moves it.
const fw::StateProvider<std::int64_t> testRevisionProvider([](fw::Ref&) { return std::int64_t{1}; });
}  // namespace

// The request is the provider's key. Equal keys must share one result, and a change of the scope's
// revision must make that result stale.
TEST(FleetDocumentsProvider, EqualRequestsShareOneListAndANewScopeRevisionListsAgain) {
  DataRig rig;
  auto fake = std::make_shared<testsupport::FakeFleetDocuments>();
  // The overrides are added before the container is first asked for.
  rig.extraOverrides.push_back(app::fleetDocumentRepositoryProvider.overrideWithValue(
      std::shared_ptr<const app::FleetDocumentRepository>(fake)));
  // Watching the test's own provider ties each list to it, so setting a new value there stands for
  // a change in the scope.
  rig.extraOverrides.push_back(app::scopeRevisionProvider.overrideWith(
      [](fw::Ref& ref, const std::string&) { return ref.watch(testRevisionProvider); }));
  fw::ProviderContainer& container = rig.container();
  auto lists = [&] {
    int n = 0;
    for (const auto& call : fake->calls) n += call.op == "list";
    return n;
  };
  // Two separately built requests, so sharing can rest only on comparing their values.
  const app::DocumentRequest first{std::string(kOrg), {}};
  const app::DocumentRequest same{std::string(kOrg), {}};
  rig.run(app::awaitSettled(container, app::fleetDocumentsProvider(first)));
  rig.run(app::awaitSettled(container, app::fleetDocumentsProvider(same)));
  EXPECT_EQ(lists(), 1) << "an equal request is the same one";
  app::DocumentRequest other = first;
  other.query.entityId = "v2";
  rig.run(app::awaitSettled(container, app::fleetDocumentsProvider(other)));
  EXPECT_EQ(lists(), 2) << "another request lists on its own";
  container.read(testRevisionProvider.notifier())->set(2);
  rig.run(app::awaitSettled(container, app::fleetDocumentsProvider(first)));
  const int afterRevision = lists();
  // A lower bound, because the list for "v2" depends on the same revision and may run again too,
  // which would make four.
  EXPECT_GE(afterRevision, 3) << "a new revision of the scope lists again";
  rig.run(app::awaitSettled(container, app::fleetDocumentsProvider(first)));
  EXPECT_EQ(lists(), afterRevision) << "and only once for it";
}
