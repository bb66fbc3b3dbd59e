// The office client against the scripted backend over a real encrypted store: the query
// and the idempotency key of every operation, the saved copies of reads, the draft queue,
// its flush and the changes made to it while a flush runs.
#include <async/cancelled_error.h>
#include <async/run_sync.h>
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <http/http_exception.h>

#include <nlohmann/json.hpp>

#include <regex>

#include "app/office/office_backend.h"
#include "base/api/api_failure.h"
#include "data/local/store_time.h"

namespace {

using app::office::FlushResult;
using app::office::FlushStop;
using app::office::OfficeDraft;
using app::office::SaveOutcome;
using apptest::OfficeBackend;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// The form of a random (version 4) UUID in lower case: the third group starts with 4 and the
// fourth with 8, 9, a or b.
const std::regex kUuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

// Builds one element of the stored queue as JSON text. The key also serves as the name in the body
// and, with "L-" before it, as the label. Nothing is escaped, so the arguments must be plain text,
// and extra is placed just before the closing brace and must begin with a comma.
std::string draftJson(const std::string& key, const std::string& createdAt, const std::string& kind = "supplier",
                      const std::string& extra = "") {
  return R"({"key": ")" + key + R"(", "kind": ")" + kind + R"(", "path": "/suppliers", "label": "L-)" + key +
         R"(", "body": {"name": ")" + key + R"("}, "createdAt": ")" + createdAt + R"(", "matches": [])" + extra + "}";
}

// Keeps the order of the queue, so comparing the result with a list checks the order of the drafts
// as well as their presence.
std::vector<std::string> keysOf(const std::vector<OfficeDraft>& drafts) {
  std::vector<std::string> keys;
  for (const OfficeDraft& d : drafts) keys.push_back(d.key);
  return keys;
}

TEST(OfficeApi, QueryAndIdempotencyKeyOnEveryOperation) {
  OfficeBackend backend;
  backend.server.on("GET", backend.api("/purchasing/orders"), LoopbackReply::json(200, R"({"orders": []})"));
  backend.server.on("GET", backend.api("/suppliers"), LoopbackReply::json(200, R"({"suppliers": []})"));
  backend.server.on("POST", backend.api("/purchasing/invoices"),
                    LoopbackReply::json(201, R"({"invoice": {"id": "i1", "invoiceNumber": "F-1"}})"));
  backend.server.on("PATCH", backend.api("/purchasing/orders/*"), LoopbackReply::json(200, "{}"));
  backend.script();
  auto& api = backend.office();

  fw::runSync(api.orders());
  EXPECT_EQ(backend.server.requests().back().rawQuery, "orgId=org-1");
  fw::runSync(api.suppliers());
  // The supplier list adds a filter of its own after the organisation, which every other operation
  // in this test sends alone.
  EXPECT_EQ(backend.server.requests().back().rawQuery, "orgId=org-1&active=all");
  // The slash in the id is encoded, so "g/1" stays one path segment. A read carries no idempotency
  // key, since repeating it changes nothing on the server.
  fw::runSync(api.receipt("g/1"));
  EXPECT_EQ(backend.server.requests().back().path, "/api/v1/purchasing/receipts/g%2F1");
  EXPECT_FALSE(backend.server.requests().back().header("Idempotency-Key"));

  // A key given by the caller is sent exactly as it is. The same holds for the quote and the patch
  // further down.
  const auto invoice = fw::runSync(api.createInvoice(fw::Json{{"supplierId", "s1"}}, "key-inv"));
  EXPECT_EQ(invoice.id, "i1");
  const RecordedRequest& posted = backend.server.requests().back();
  EXPECT_EQ(posted.rawQuery, "orgId=org-1");
  EXPECT_EQ(posted.header("Idempotency-Key"), "key-inv");
  EXPECT_EQ(posted.body, R"({"supplierId":"s1"})");

  fw::runSync(api.addQuote("r 1", fw::Json{{"supplierId", "s1"}}, "key-q"));
  EXPECT_EQ(backend.server.requests().back().path, "/api/v1/purchasing/requests/r%201/quotes");
  EXPECT_EQ(backend.server.requests().back().header("Idempotency-Key"), "key-q");

  // Without a key the client makes a fresh UUID, so a write always has one. A null body is sent as
  // an empty object.
  fw::runSync(api.post("/purchasing/requests/r1/x", nullptr));
  const auto fresh = backend.server.requests().back().header("Idempotency-Key");
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(std::regex_match(*fresh, kUuid)) << *fresh;
  EXPECT_EQ(backend.server.requests().back().body, "{}");
  fw::runSync(api.patch("/purchasing/orders/o1", fw::Json{{"notes", "n"}}, "key-p"));
  EXPECT_EQ(backend.server.requests().back().method, "PATCH");
  EXPECT_EQ(backend.server.requests().back().header("Idempotency-Key"), "key-p");
  EXPECT_EQ(backend.server.requests().back().rawQuery, "orgId=org-1");
}

TEST(OfficeApi, SavedCopies) {
  OfficeBackend backend;
  const std::string raw = R"({"orders": [{"id": "o1", "number": "BC-1"}], "extra": 1})";
  // The three answers are used up in order by the three reads below: a good list, a broken
  // connection and a 404.
  backend.server.on("GET", backend.api("/purchasing/orders"),
                    testsupport::LoopbackServer::sequence(
                        {LoopbackReply::json(200, raw), LoopbackReply::dropped(), LoopbackReply::json(404, "{}")}));
  auto& api = backend.office();

  const auto fresh = fw::runSync(api.orders());
  // An empty cachedAt marks data that came straight from the server. A time there means that the
  // reader sees a saved copy.
  EXPECT_FALSE(fresh.cachedAt);
  ASSERT_EQ(fresh.data.size(), 1u);
  const auto entry = fw::Json::parse(backend.meta("office.cache.orders").value());
  // The parsed orders have no use for "extra", but the copy must still hold it.
  EXPECT_EQ(entry["data"], fw::Json::parse(raw)) << "the raw body, before parsing";
  // The trailing Z marks the time as UTC, so the copy keeps its meaning if the device changes its
  // time zone.
  EXPECT_TRUE(entry["at"].get<std::string>().ends_with("Z"));

  // Yesterday's copy when the server cannot be reached, with its time.
  const std::int64_t yesterday = app::storeNowMs() - 24 * 3600 * 1000;
  // Overwrites the copy just saved. Its time is then a day old, which cannot be confused with the
  // moment of reading.
  backend.setMeta("office.cache.orders",
                  fw::Json{{"at", app::isoUtcText(yesterday)}, {"data", fw::Json::parse(raw)}}.dump());
  const auto copy = fw::runSync(api.orders());
  ASSERT_TRUE(copy.cachedAt);
  // The stored time is kept in milliseconds and cachedAt is compared in whole seconds, hence the
  // division by 1000.
  EXPECT_EQ(copy.cachedAt->to_unix(), yesterday / 1000);
  EXPECT_EQ(copy.data.at(0).number, "BC-1");

  // A 404 never falls back to the copy.
  EXPECT_THROW(fw::runSync(api.orders()), fw::HttpException);
}

TEST(OfficeApi, NoCopyNoFallback) {
  OfficeBackend backend;
  backend.server.on(
      "GET", backend.api("/suppliers"),
      testsupport::LoopbackServer::sequence({LoopbackReply::dropped(), LoopbackReply::text(200, "<html")}));
  backend.server.on("GET", backend.api("/purchasing/receipts/*"), LoopbackReply::dropped());
  auto& api = backend.office();
  // The failure must reach the caller as a connectivity error, which is how an unreachable server
  // is told from a refusal.
  try {
    fw::runSync(api.suppliers());
    ADD_FAILURE() << "no copy: the failure passes on";
  } catch (const std::exception& e) {
    EXPECT_TRUE(app::isConnectivityError(e));
  }
  // An answer that is no list reads as an empty list, and is what the copy then holds.
  backend.setMeta("office.cache.suppliers", R"({"at": "2026-01-01T10:00:00Z", "data": {"suppliers": [{"id": "s1"}]}})");
  // The reply has status 200 and therefore counts as an answer, even though it is not JSON. The
  // saved copy with "s1" is not used in its place.
  EXPECT_TRUE(fw::runSync(api.suppliers()).data.empty());

  // A copy without "at" is dated now.
  backend.setMeta("office.cache.receipt.g1", R"({"data": {"receipt": {"id": "g1", "number": "BR-1"}}})");
  // Taken before the read, so a copy dated during the read can be equal or later but never
  // earlier.
  const auto before = Glib::DateTime::create_now_local();
  const auto receipt = fw::runSync(api.receipt("g1"));
  ASSERT_TRUE(receipt.cachedAt);
  EXPECT_GE(receipt.cachedAt->to_unix(), before.to_unix());
  EXPECT_EQ(receipt.data.number, "BR-1");
  // A copy that is no object counts as none.
  backend.setMeta("office.cache.receipt.g1", R"([1, 2])");
  // Treated as having no copy, the read fails as it would have without the entry, and does not
  // return an empty receipt.
  EXPECT_THROW(fw::runSync(api.receipt("g1")), fw::HttpException);
}

// Without a store a failed create must throw. Answering "queued" would promise a draft that is
// kept nowhere.
TEST(OfficeApi, NoStoreKeepsNothing) {
  OfficeBackend backend(false);
  backend.server.on("POST", backend.api("/suppliers"), LoopbackReply::dropped());
  backend.server.on("GET", backend.api("/suppliers"), LoopbackReply::json(200, R"({"suppliers": []})"));
  auto& api = backend.office();
  EXPECT_TRUE(fw::runSync(api.suppliers()).data.empty());
  EXPECT_THROW(fw::runSync(api.createOrQueue(fw::Json{{"name", "A"}}, "k1", "supplier", "A", "/suppliers")),
               fw::HttpException);
  EXPECT_TRUE(fw::runSync(api.drafts()).empty());
  const FlushResult flushed = fw::runSync(api.flushDrafts());
  EXPECT_EQ(flushed.sent, 0);
  // The stop reason tells a flush that could not look for drafts from one that found none, since
  // both send 0.
  EXPECT_EQ(flushed.stop, FlushStop::noStore);
}

TEST(OfficeApi, CreateOrQueue) {
  OfficeBackend backend;
  // One answer for each of the four calls below: saved, offline, offline again with the same key,
  // and refused.
  backend.server.on("POST", backend.api("/suppliers"),
                    testsupport::LoopbackServer::sequence({LoopbackReply::json(201, R"({"supplier": {"id": "s1"}})"),
                                                           LoopbackReply::dropped(), LoopbackReply::dropped(),
                                                           LoopbackReply::json(422, R"({"error": "invalid"})")}));
  auto& api = backend.office();
  fw::Json saved;
  // The callback gets the server's answer only when the record was saved. A queued draft has no
  // answer to hand over.
  EXPECT_EQ(fw::runSync(api.createOrQueue(fw::Json{{"name", "A"}}, "k1", "supplier", "A", "/suppliers",
                                          [&](const fw::Json& answer) { saved = answer; })),
            SaveOutcome::saved);
  EXPECT_EQ(saved["supplier"]["id"], "s1");
  EXPECT_EQ(fw::runSync(api.createOrQueue(fw::Json{{"name", "B"}}, "k2", "supplier", "B", "/suppliers")),
            SaveOutcome::queued);
  // The same key means the same record, so the second offline attempt replaces the first and the
  // queue keeps one draft with the newer name.
  EXPECT_EQ(fw::runSync(api.createOrQueue(fw::Json{{"name", "B2"}}, "k2", "supplier", "B2", "/suppliers")),
            SaveOutcome::queued);
  const auto drafts = fw::runSync(api.drafts());
  ASSERT_EQ(drafts.size(), 1u) << "the same key replaces its draft";
  EXPECT_EQ(drafts[0].label, "B2");
  EXPECT_EQ(drafts[0].body, (fw::Json{{"name", "B2"}}));
  EXPECT_TRUE(drafts[0].waiting());
  // Sending the same body again would be refused again, so the caller gets the error at once and
  // can correct the input.
  EXPECT_THROW(fw::runSync(api.createOrQueue(fw::Json{{"name", "C"}}, "k3", "supplier", "C", "/suppliers")),
               fw::HttpException)
      << "a refusal is never queued";
  EXPECT_EQ(fw::runSync(api.drafts()).size(), 1u);
}

TEST(OfficeApi, AWaitingDraftIsCorrectedUnderItsOwnKey) {
  OfficeBackend backend;
  // The first two failures queue k1 and k2, the third meets the correction while still offline,
  // and the last answer accepts it.
  backend.server.on("POST", backend.api("/purchasing/orders"),
                    testsupport::LoopbackServer::sequence(
                        {LoopbackReply::dropped(), LoopbackReply::dropped(), LoopbackReply::dropped(),
                         LoopbackReply::json(201, R"({"order": {"id": "po-1", "supplierId": "s2"}})")}));
  auto& api = backend.office();
  const std::string path = "/purchasing/orders";
  ASSERT_EQ(fw::runSync(api.createOrQueue(fw::Json{{"supplierId", "s1"}}, "k1", "order", "Draft — A", path)),
            SaveOutcome::queued);
  ASSERT_EQ(fw::runSync(api.createOrQueue(fw::Json{{"supplierId", "s9"}}, "k2", "order", "Draft — Z", path)),
            SaveOutcome::queued);

  // Still offline: the correction replaces the draft, its key kept.
  EXPECT_EQ(fw::runSync(api.correctDraft("k1", fw::Json{{"supplierId", "s2"}}, "Draft — B")), SaveOutcome::queued);
  auto drafts = fw::runSync(api.drafts());
  // The corrected draft now stands behind k2, although it was queued first.
  ASSERT_EQ(keysOf(drafts), (std::vector<std::string>{"k2", "k1"}));
  EXPECT_EQ(drafts[1].body, (fw::Json{{"supplierId", "s2"}}));
  EXPECT_EQ(drafts[1].label, "Draft — B");
  // The correction passes only a key, a body and a label, so kind and path must come from the
  // draft already stored.
  EXPECT_EQ(drafts[1].kind, "order");
  EXPECT_EQ(drafts[1].path, path);

  // The server answers: the corrected body goes under the same key and leaves the queue.
  fw::Json saved;
  EXPECT_EQ(fw::runSync(api.correctDraft("k1", fw::Json{{"supplierId", "s2"}}, "Draft — B",
                                         [&](const fw::Json& answer) { saved = answer; })),
            SaveOutcome::saved);
  EXPECT_EQ(saved["order"]["id"], "po-1");
  const auto posts = backend.server.requests();
  ASSERT_FALSE(posts.empty());
  // Keeping the key lets the server recognise a repeat if an earlier attempt arrived and only its
  // answer was lost.
  EXPECT_EQ(posts.back().header("Idempotency-Key"), "k1");
  EXPECT_EQ(fw::Json::parse(posts.back().body), (fw::Json{{"supplierId", "s2"}}));
  EXPECT_EQ(keysOf(fw::runSync(api.drafts())), (std::vector<std::string>{"k2"}));

  // A draft that no longer waits is neither sent nor queued again.
  const std::size_t asked = backend.server.countOf("POST", backend.api(path));
  // The draft was sent a moment ago and is gone from the queue. The answer nullopt says so, and is
  // neither saved nor queued.
  EXPECT_EQ(fw::runSync(api.correctDraft("k1", fw::Json{{"supplierId", "s3"}}, "Draft — C")), std::nullopt);
  EXPECT_EQ(backend.server.countOf("POST", backend.api(path)), asked);
  EXPECT_EQ(keysOf(fw::runSync(api.drafts())), (std::vector<std::string>{"k2"}));
}

// Reading the queue skips elements that could never be sent and keeps those with merely odd
// details, so one bad entry does not cost the user the others.
TEST(OfficeApi, StoredQueueReading) {
  OfficeBackend backend;
  auto& api = backend.office();
  // "b" has no path, "c" has a body that is no object, and 7 is no object at all, so these three
  // are dropped. "d" stays in spite of its unreadable date, its numeric message and its missing
  // kind and label.
  backend.setMeta("office.drafts", "[" + draftJson("a", "2026-01-01T09:00:00Z") + R"(,
      {"key": "b", "kind": "supplier", "label": "x", "body": {}},
      {"key": "c", "path": "/suppliers", "body": [1]},
      7,
      {"key": "d", "path": "/suppliers", "body": {}, "createdAt": "soon", "errorCode": "http_422", "message": 5,
       "matches": [{"id": "m1", "field": "name"}, "x"]}])");
  const auto drafts = fw::runSync(api.drafts());
  EXPECT_EQ(keysOf(drafts), (std::vector<std::string>{"a", "d"}));
  EXPECT_EQ(drafts[0].createdAt.to_unix(), Glib::DateTime::create_utc(2026, 1, 1, 9, 0, 0).to_unix());
  EXPECT_EQ(drafts[1].errorCode, "http_422");
  EXPECT_EQ(drafts[1].message, std::nullopt) << "only a text is a message";
  // The match "x" is no object and is dropped. The other one has no label, so its id "m1" is shown
  // instead.
  ASSERT_EQ(drafts[1].matches.size(), 1u);
  EXPECT_EQ(drafts[1].matches[0].label, "m1");

  // The dropped elements are gone after the next save; an emptied queue leaves no entry.
  fw::runSync(api.discardDraft("zzz"));
  EXPECT_EQ(fw::Json::parse(backend.meta("office.drafts").value()).size(), 2u);
  fw::runSync(api.discardDraft("a"));
  fw::runSync(api.discardDraft("d"));
  EXPECT_FALSE(backend.meta("office.drafts"));

  // A stored value that is no list reads as an empty queue and raises no error.
  backend.setMeta("office.drafts", R"({"not": "a list"})");
  EXPECT_TRUE(fw::runSync(api.drafts()).empty());
}

// Runs a queue of two drafts against each kind of answer. An answer about the connection, the
// session or the server's state ends the flush and leaves the draft unmarked for a later try. An
// answer about the draft itself marks it, and the flush goes on to the next one.
TEST(OfficeApi, FlushAnswersToEffects) {
  struct Case {
    // The name appears in the trace of a failed check, since all rows share the same lines below.
    const char* name;
    LoopbackReply reply;
    int sent;
    FlushStop stop;
    bool firstStays;                       // the draft is still in the queue afterwards
    std::optional<std::string> errorCode;  // its mark when it stays
    std::size_t matches = 0;
  };
  // The error text in the body counts before the status. A 403 with "idempotency_in_flight" stops
  // the flush as a server matter, and a 409 is a possible duplicate only when it says so. Other
  // refusals get a code built from the status, such as "http_422". The 422 row sends 0 and still
  // finishes, because both drafts were tried and both refused.
  const std::vector<Case> table{
      {"2xx", LoopbackReply::json(201, "{}"), 2, FlushStop::finished, false, std::nullopt},
      {"refused connection", LoopbackReply::dropped(), 0, FlushStop::offline, true, std::nullopt},
      {"503", LoopbackReply::json(503, R"({"message": "maintenance"})"), 0, FlushStop::server, true, std::nullopt},
      {"401", LoopbackReply::json(401, "{}"), 0, FlushStop::server, true, std::nullopt},
      {"408", LoopbackReply::json(408, "{}"), 0, FlushStop::server, true, std::nullopt},
      {"429", LoopbackReply::json(429, "{}"), 0, FlushStop::server, true, std::nullopt},
      {"in flight", LoopbackReply::json(403, R"({"error": "idempotency_in_flight"})"), 0, FlushStop::server, true,
       std::nullopt},
      {"possible duplicate", LoopbackReply::json(409, R"({"error": "possible_duplicate", "message": "Similar",
                                    "matches": [{"id": "s9", "field": "taxId", "label": "Cosider"}]})"),
       0, FlushStop::finished, true, "possibleDuplicate", 1},
      {"unknown 409", LoopbackReply::json(409, R"({"error": "locked"})"), 0, FlushStop::finished, true, "http_409"},
      {"422", LoopbackReply::json(422, R"({"error": "invalid", "message": "Bad"})"), 0, FlushStop::finished, true,
       "http_422"},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    OfficeBackend backend;
    backend.server.on("POST", backend.api("/suppliers"), c.reply);
    // The later draft is stored first on purpose, so that sending "early" first proves that the
    // order comes from createdAt and not from the position in the list.
    backend.setMeta("office.drafts", "[" + draftJson("late", "2026-01-01T10:00:00Z") + "," +
                                         draftJson("early", "2026-01-01T09:00:00Z") + "]");
    auto& api = backend.office();
    const FlushResult result = fw::runSync(api.flushDrafts());
    EXPECT_EQ(result.sent, c.sent);
    EXPECT_EQ(result.stop, c.stop);
    // The error is handed over only when it ended the flush. A refusal is recorded on its draft
    // instead.
    EXPECT_EQ(static_cast<bool>(result.failure), c.stop == FlushStop::offline || c.stop == FlushStop::server);
    // The oldest first, with its stored key.
    ASSERT_GE(backend.server.requests().size(), 1u);
    EXPECT_EQ(backend.server.requests()[0].header("Idempotency-Key"), "early");
    EXPECT_EQ(backend.server.requests()[0].rawQuery, "orgId=org-1");
    // A stop leaves the later drafts untouched (a 401 is tried once more after a refresh).
    const bool stopped = c.stop != FlushStop::finished;
    // Searches by key and does not count requests, because a 401 adds a refresh and a retry. The
    // header is optional, so the value to find is wrapped in an optional as well.
    const auto late = std::ranges::find(backend.server.requests(), std::optional<std::string>("late"),
                                        [](const RecordedRequest& r) { return r.header("Idempotency-Key"); });
    EXPECT_EQ(late == backend.server.requests().end(), stopped);

    const auto drafts = fw::runSync(api.drafts());
    const auto early = std::ranges::find(drafts, std::string("early"), &OfficeDraft::key);
    // Ends this row before the iterator is read if the draft is missing against expectation. The
    // check after it is for the row where the draft is rightly gone.
    ASSERT_EQ(early != drafts.end(), c.firstStays);
    if (early != drafts.end()) {
      // A draft kept after a stop has no error code, and that is what lets the next flush send it
      // again.
      EXPECT_EQ(early->errorCode, c.errorCode);
      EXPECT_EQ(early->matches.size(), c.matches);
      if (c.matches) {
        EXPECT_EQ(early->matches[0], (app::office::DuplicateMatch{"s9", "taxId", "Cosider"}));
      }
      if (c.errorCode == "possibleDuplicate") {
        EXPECT_EQ(early->message, "Similar");
      }
    }
  }
}

// A refused draft waits for a decision by the user. Confirming it as no duplicate is one such
// decision, and it sends the draft at once.
TEST(OfficeApi, RefusedDraftsAreNotSentAgainAndConfirmTakesANewKey) {
  OfficeBackend backend;
  backend.server.on("POST", backend.api("/suppliers"), LoopbackReply::json(201, "{}"));
  // The stored errorCode is what marks this draft as refused and makes the flush pass over it.
  backend.setMeta("office.drafts", "[" +
                                       draftJson("dup", "2026-01-01T09:00:00Z", "supplier",
                                                 R"(, "errorCode": "possibleDuplicate", "message": "m")") +
                                       "]");
  auto& api = backend.office();
  EXPECT_EQ(fw::runSync(api.flushDrafts()).sent, 0);
  EXPECT_TRUE(backend.server.requests().empty()) << "a refused draft is never re-sent by a flush";

  const FlushResult confirmed = fw::runSync(api.confirmDraftDuplicate("dup"));
  EXPECT_EQ(confirmed.sent, 1);
  ASSERT_EQ(backend.server.requests().size(), 1u);
  const RecordedRequest& sent = backend.server.requests()[0];
  const auto key = sent.header("Idempotency-Key");
  ASSERT_TRUE(key);
  // The confirmed body is no longer the one sent under "dup", so it needs a key of its own. Under
  // the old key the server could treat it as a repeat of the refused request.
  EXPECT_NE(*key, "dup");
  EXPECT_TRUE(std::regex_match(*key, kUuid));
  // The flag is added to the stored body, whose other members stay as they were.
  EXPECT_EQ(sent.body, R"({"name":"dup","confirmDuplicate":true})");
  EXPECT_TRUE(fw::runSync(api.drafts()).empty());
}

TEST(OfficeApi, ASecondFlushDuringOneAnswersZero) {
  OfficeBackend backend;
  // Holding the answer keeps the first flush in the middle of its POST until releaseHeld is
  // called.
  backend.server.on("POST", backend.api("/suppliers"),
                    LoopbackReply::heldUntilReleased(LoopbackReply::json(201, "{}")));
  backend.setMeta("office.drafts", "[" + draftJson("a", "2026-01-01T09:00:00Z") + "]");
  auto& api = backend.office();
  std::optional<FlushResult> first;
  // The coroutine takes its references as parameters and not as captures. The lambda is a
  // temporary that is gone after this statement, while parameters live on in the coroutine. The
  // objects they refer to must outlast the flush, which the wait at the end ensures.
  fw::spawn([](app::office::OfficeApi& a,
               std::optional<FlushResult>& out) -> fw::Task<void> { out = co_await a.flushDrafts(); }(api, first),
            "test flush");
  // Once the POST has arrived the first flush is certainly running, so the second cannot start
  // before it.
  ASSERT_TRUE(backend.server.waitForRequests(1));
  const FlushResult second = fw::runSync(api.flushDrafts());
  EXPECT_EQ(second.sent, 0);
  // Two flushes at once would post the same drafts twice, so the second returns at once, without
  // waiting and without an error.
  EXPECT_EQ(second.stop, FlushStop::alreadyRunning);
  backend.server.releaseHeld();
  // A spawned task gives no result to wait on, so the test polls the variable that the task fills.
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return first.has_value(); }));
  EXPECT_EQ(first->sent, 1);
}

// The queue on disk may change while a POST is out. The flush must therefore apply its result to
// the queue as it is then, not write back the list it read at the start.
TEST(OfficeApi, ChangesDuringAFlushSurviveIt) {
  OfficeBackend backend;
  backend.server.on("POST", backend.api("/suppliers"),
                    LoopbackReply::heldUntilReleased(LoopbackReply::json(201, "{}")));
  // The dropped connection makes the create below end up in the queue while the supplier flush is
  // still waiting.
  backend.server.on("POST", backend.api("/purchasing/orders"), LoopbackReply::dropped());
  backend.setMeta("office.drafts",
                  "[" + draftJson("a", "2026-01-01T09:00:00Z") + "," +
                      draftJson("refused", "2026-01-01T08:00:00Z", "supplier", R"(, "errorCode": "http_422")") + "]");
  auto& api = backend.office();
  std::optional<FlushResult> flushed;
  fw::spawn([](app::office::OfficeApi& a,
               std::optional<FlushResult>& out) -> fw::Task<void> { out = co_await a.flushDrafts(); }(api, flushed),
            "test flush");
  ASSERT_TRUE(backend.server.waitForRequests(1));
  // While the first POST waits: a draft is queued and the refused one discarded.
  EXPECT_EQ(fw::runSync(api.createOrQueue(fw::Json{{"supplierId", "s1"}}, "new", "order", "Draft order — A",
                                          "/purchasing/orders")),
            SaveOutcome::queued);
  fw::runSync(api.discardDraft("refused"));
  backend.server.releaseHeld();
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return flushed.has_value(); }));
  EXPECT_EQ(flushed->sent, 1);
  // "a" was sent and removed, and "refused" stays discarded. Writing back the old list would have
  // lost "new" and brought "refused" back.
  EXPECT_EQ(keysOf(fw::runSync(api.drafts())), (std::vector<std::string>{"new"}));
}

// When the flush fails halfway with an error that is no HTTP answer, the drafts already sent must
// still leave the queue. The error itself goes on to the caller.
TEST(OfficeApi, AFailureOutsideHttpKeepsWhatTheFlushLearnt) {
  OfficeBackend backend;
  backend.server.on("POST", backend.api("/suppliers"),
                    LoopbackReply::heldUntilReleased(LoopbackReply::json(201, "{}")));
  // The 401 makes the client ask for new tokens, and the refresh answers without any, which ends
  // the session while the flush is busy.
  backend.server.on("GET", backend.api("/purchasing/orders"), LoopbackReply::json(401, "{}"));
  backend.server.on("POST", backend.api("/auth/refresh"), LoopbackReply::json(200, "{}"));
  backend.setMeta("office.drafts",
                  "[" + draftJson("a", "2026-01-01T09:00:00Z") + "," + draftJson("b", "2026-01-01T10:00:00Z") + "]");
  auto& api = backend.office();
  bool done = false;
  std::exception_ptr failure;
  // The error is caught inside the task because a spawned task has no caller to receive it. The
  // flag is set last, so once it is seen the exception has already been stored.
  fw::spawn(
      [](app::office::OfficeApi& a, bool& finished, std::exception_ptr& out) -> fw::Task<void> {
        try {
          co_await a.flushDrafts();
        } catch (...) {
          out = std::current_exception();
        }
        finished = true;
      }(api, done, failure),
      "test flush");
  ASSERT_TRUE(backend.server.waitForRequests(1));
  // While the first POST is out, the session ends (the refresh answers no tokens): the
  // client sends nothing more and fails the second draft with an error of its own.
  EXPECT_THROW(fw::runSync(api.orders()), fw::HttpException);
  backend.server.releaseHeld();
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return done; }));
  ASSERT_TRUE(failure);
  EXPECT_THROW(std::rethrow_exception(failure), fw::CancelledError);
  // The one POST is the one for "a". The draft "b" failed before any request was made for it.
  EXPECT_EQ(backend.server.countOf("POST", backend.api("/suppliers")), 1u);
  EXPECT_EQ(keysOf(fw::runSync(api.drafts())), (std::vector<std::string>{"b"})) << "the first one is not posted again";
  // The flag is down again: the next flush runs (and meets the ended session).
  EXPECT_THROW(fw::runSync(api.flushDrafts()), fw::CancelledError);
}

// A list that really came from the server shows that the connection works, so it starts a flush of
// the waiting drafts. A saved copy shows the opposite and must start none.
TEST(OfficeApi, KickAfterAFreshListOnly) {
  OfficeBackend backend;
  backend.server.on("GET", backend.api("/suppliers"),
                    testsupport::LoopbackServer::sequence(
                        {LoopbackReply::dropped(), LoopbackReply::json(200, R"({"suppliers": []})")}));
  backend.server.on("POST", backend.api("/suppliers"), LoopbackReply::json(201, "{}"));
  // With this copy in place, the dropped first read still gives the provider a value.
  backend.setMeta("office.cache.suppliers", R"({"at": "2026-01-01T10:00:00Z", "data": {"suppliers": []}})");
  backend.setMeta("office.drafts", "[" + draftJson("a", "2026-01-01T09:00:00Z") + "]");
  auto& container = backend.container();
  {
    auto sub = container.listen(app::office::officeSuppliersProvider, [](const auto&, const auto&) {});
    ASSERT_TRUE(testsupport::LoopbackServer::waitUntil(
        [&] { return container.read(app::office::officeSuppliersProvider).hasValue(); }));
    EXPECT_TRUE(container.read(app::office::officeSuppliersProvider).requireValue().cachedAt);
    // The condition is never true, so this is a plain pause of 100 ms. It gives a wrongly started
    // flush time to reach the server before the count is checked.
    testsupport::LoopbackServer::waitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(backend.server.countOf("POST", backend.api("/suppliers")), 0u) << "a copy starts nothing";
    // Makes the provider read again. The second scripted answer is a real list, and the POST that
    // follows comes from the flush.
    container.invalidate(app::office::officeSuppliersProvider);
    ASSERT_TRUE(testsupport::LoopbackServer::waitUntil(
        [&] { return backend.server.countOf("POST", backend.api("/suppliers")) == 1; }));
    // A POST counted by the server has arrived but its answer may not be handled yet. The queue is
    // only settled once no background task is left, so the entry is checked after that.
    ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([] { return fw::detachedTasksRunning() == 0; }));
  }
  EXPECT_FALSE(backend.meta("office.drafts"));
}

// Only the key of the latest body is remembered. Asking twice for {"a": 1} gives the same key, so
// a plain retry counts as the same request, while {"a": 2} gets a new one. Going back to {"a": 1}
// then gives a third key and not the first again.
TEST(IdempotencyKeys, SameBodySameKey) {
  app::office::IdempotencyKeys keys;
  const std::string first = keys.keyFor(fw::Json{{"a", 1}});
  EXPECT_TRUE(std::regex_match(first, kUuid));
  EXPECT_EQ(keys.keyFor(fw::Json{{"a", 1}}), first);
  const std::string changed = keys.keyFor(fw::Json{{"a", 2}});
  EXPECT_NE(changed, first);
  const std::string back = keys.keyFor(fw::Json{{"a", 1}});
  EXPECT_NE(back, first);
  EXPECT_NE(back, changed);
}

}  // namespace
