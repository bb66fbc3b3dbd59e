// The engine's rules that need neither a store nor a server: status values, cursors, the
// classification of failed sends, rows in answers, holds, frames, snapshot tokens and the
// order in which the change streams deliver.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/sync/broadcast_controller.h"
#include "data/sync/comms_frame.h"
#include "data/sync/outbox_push.h"
#include "data/sync/outbox_settlement.h"
#include "data/sync/permission_snapshot.h"
#include "data/sync/push_failure.h"
#include "data/sync/realtime_change.h"
#include "data/sync/snapshot_refusal.h"
#include "data/sync/sync_cursor.h"
#include "data/sync/sync_json.h"
#include "data/sync/sync_status.h"

using app::ConflictPolicy;
using app::PushFailure;
using fw::Json;
using Outcome = PushFailure::Outcome;

// Each status is copied from the one before it, so a value that survives shows that copyWith
// carries over what its argument leaves unset: the pending count of 3 set on the second status is
// still 3 on the third.
TEST(SyncStatusTest, CopyKeepsWhatItIsNotGivenAndClearErrorWins) {
  app::SyncStatus first;
  EXPECT_FALSE(first.lastSyncedAt);
  EXPECT_EQ(first.pending, 0);
  EXPECT_FALSE(first.syncing);
  EXPECT_FALSE(first.lastError);

  const app::SyncStatus failing = first.copyWith({.pending = 3, .offline = true, .lastError = std::string("network")});
  EXPECT_EQ(failing.pending, 3);
  EXPECT_TRUE(failing.offline);
  EXPECT_EQ(failing.lastError, "network");
  EXPECT_EQ(failing.conflicts, 0);

  const app::SyncStatus syncing = failing.copyWith({.syncing = true});
  EXPECT_EQ(syncing.lastError, "network");
  EXPECT_EQ(syncing.pending, 3);

  // A new error text and clearError are given together. The expected result has no error, so
  // clearError takes precedence over the text, while syncing, which is not mentioned, stays true.
  const app::SyncStatus cleared = syncing.copyWith({.lastError = std::string("503"), .clearError = true});
  EXPECT_FALSE(cleared.lastError);
  EXPECT_TRUE(cleared.syncing);
}

TEST(SyncStatusTest, EqualityCoversEveryFieldAndTheInstantOfTheTime) {
  const app::SyncStatus base;
  EXPECT_EQ(base, app::SyncStatus{});
  EXPECT_NE(base, base.copyWith({.lastError = std::string("503")}));
  // Both sides hold an error here, so a comparison that only asked whether an error is present
  // would wrongly find them equal.
  EXPECT_NE(base.copyWith({.lastError = std::string("503")}), base.copyWith({.lastError = std::string("504")}));
  EXPECT_NE(base, base.copyWith({.held = 1}));
  EXPECT_NE(base, base.copyWith({.syncing = true}));

  // t1 and t1Again come from two separate calls with the same milliseconds, so equality has to go
  // by the instant and not by the identity of the time object. t2 is one millisecond later and
  // must already count as different.
  const auto t1 = app::SyncStatus::localTimeOfMs(1'700'000'000'123);
  const auto t1Again = app::SyncStatus::localTimeOfMs(1'700'000'000'123);
  const auto t2 = app::SyncStatus::localTimeOfMs(1'700'000'000'124);
  EXPECT_EQ(base.copyWith({.lastSyncedAt = t1}), base.copyWith({.lastSyncedAt = t1Again}));
  // Equal statuses must give equal hashes, otherwise a hash container could hold the same status
  // twice.
  EXPECT_EQ(base.copyWith({.lastSyncedAt = t1}).hash(), base.copyWith({.lastSyncedAt = t1Again}).hash());
  EXPECT_NE(base.copyWith({.lastSyncedAt = t1}), base.copyWith({.lastSyncedAt = t2}));
  EXPECT_NE(base.copyWith({.lastSyncedAt = t1}), base);
  // The last three digits of the input, 123 ms, must come back as 123000 microseconds. A
  // conversion that went through whole seconds would lose them and would also make t1 and t2
  // equal.
  EXPECT_EQ(t1.get_microsecond() % 1000000, 123000);
}

TEST(SyncCursorTest, ComparesAsIntegersOfAnySize) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  // Comparison is by value and not by text, so "10" is above "9" and "007" equals "7". The
  // 30-digit pair differs only in its last digit and fits no 64-bit integer. Text that is not a
  // whole integer counts as 0 in full, not up to its first bad character: "12a" and "1.5" both
  // come out below "1", and "abc" and the empty text equal "0". A sign is accepted, so "+3" equals
  // "3".
  const Case cases[] = {
      {"10", "9", 1},
      {"9", "10", -1},
      {"007", "7", 0},
      {"123456789012345678901234567890", "123456789012345678901234567889", 1},
      {"99999999999999999999", "100000000000000000000", -1},
      {"abc", "0", 0},
      {"", "0", 0},
      {"12a", "1", -1},
      {"-5", "0", -1},
      {"-5", "-6", 1},
      {"-0", "0", 0},
      {"+3", "3", 0},
      {"1.5", "1", -1},
  };
  for (const auto& c : cases) {
    const int got = app::compareCursors(c.a, c.b);
    // Only the sign is checked. The subtraction folds any positive result to 1 and any negative
    // one to -1, so compareCursors may return other magnitudes.
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
  }
}

// Several cases match more than one rule, and the expected outcome fixes which rule is asked
// first. A 409 with idempotency_in_flight is retried before the conflict policy is looked at, and
// a 503 stays a server retry even when its error text says version_conflict.
TEST(PushFailureTest, ClassificationTableInItsOrder) {
  struct Case {
    // Empty stands for a send that got no HTTP status. Its case expects retryNetwork with stopAll
    // set.
    std::optional<int> status;
    const char* error;
    const char* op;
    // The policy decides the version_conflict answer: with clientWins the outcome is
    // rebaseOrConflict, with serverWins it is a rollback of kind "server_won". A
    // possible_duplicate gives the same outcome under either policy.
    ConflictPolicy policy;
    // This changes what a 404 means. When true, a delete counts as sent and an update or create is
    // dropped. When false, an update or action rolls back as "deleted", but a create rolls back as
    // "rejected".
    bool dropOnNotFound;
    Outcome outcome;
    // Filled only for rollBack; the cases with another outcome expect an empty kind.
    std::string kind;
    // Set for a missing status, 401 and 429. The other retries, such as 408, 500 and 503, leave it
    // false.
    bool stopAll;
  };
  const auto cw = ConflictPolicy::clientWins;
  const auto sw = ConflictPolicy::serverWins;
  // The four permission_snapshot errors expected as snapshotRefused are matched by their full
  // text. The case with permission_snapshot_other shares their prefix and still rolls back as an
  // ordinary 403, so a prefix test would be too wide.
  const Case cases[] = {
      {std::nullopt, "", "update", sw, false, Outcome::retryNetwork, "", true},
      {409, "idempotency_in_flight", "update", cw, false, Outcome::retryInFlight, "", false},
      {401, "", "update", sw, false, Outcome::retryUnauthorized, "", true},
      {403, "permission_snapshot_expired", "update", sw, false, Outcome::snapshotRefused, "", false},
      {403, "permission_snapshot_stale", "create", sw, false, Outcome::snapshotRefused, "", false},
      {403, "permission_snapshot_mismatch", "update", sw, false, Outcome::snapshotRefused, "", false},
      {403, "permission_snapshot_invalid", "update", sw, false, Outcome::snapshotRefused, "", false},
      {403, "permission_snapshot_other", "update", sw, false, Outcome::rollBack, "rejected", false},
      {403, "forbidden", "update", sw, false, Outcome::rollBack, "rejected", false},
      {404, "", "delete", sw, true, Outcome::sentDelete, "", false},
      {404, "", "update", sw, true, Outcome::dropNotFound, "", false},
      {404, "", "create", sw, true, Outcome::dropNotFound, "", false},
      {409, "version_conflict", "update", cw, false, Outcome::rebaseOrConflict, "", false},
      {409, "version_conflict", "update", sw, false, Outcome::rollBack, "server_won", false},
      {409, "possible_duplicate", "create", sw, false, Outcome::possibleDuplicate, "", false},
      {409, "possible_duplicate", "update", cw, false, Outcome::possibleDuplicate, "", false},
      {404, "", "update", sw, false, Outcome::rollBack, "deleted", false},
      {404, "", "action", sw, false, Outcome::rollBack, "deleted", false},
      {404, "", "create", sw, false, Outcome::rollBack, "rejected", false},
      {409, "", "update", sw, false, Outcome::rollBack, "server_won", false},
      {412, "", "update", sw, false, Outcome::rollBack, "rejected", false},
      {400, "", "create", sw, false, Outcome::rollBack, "rejected", false},
      {422, "", "update", cw, false, Outcome::rollBack, "rejected", false},
      {408, "", "update", sw, false, Outcome::retryServer, "", false},
      {429, "", "update", sw, false, Outcome::retryServer, "", true},
      {500, "", "update", sw, false, Outcome::retryServer, "", false},
      {503, "version_conflict", "update", cw, false, Outcome::retryServer, "", false},
  };
  for (const auto& c : cases) {
    const PushFailure got = app::classifyPushFailure(c.status, c.error, c.op, c.policy, c.dropOnNotFound);
    // A missing status is printed as 0, which keeps the label usable for the case that has none.
    const std::string label = std::to_string(c.status.value_or(0)) + " " + c.error + " " + c.op;
    EXPECT_EQ(got.outcome, c.outcome) << label;
    EXPECT_EQ(got.kind, c.kind) << label;
    EXPECT_EQ(got.stopAll, c.stopAll) << label;
  }
  // The table checks only the outcome, so this call confirms that the failure also says which of
  // the refusals it was.
  EXPECT_EQ(app::classifyPushFailure(403, "permission_snapshot_mismatch", "update", sw, false).refusal,
            app::SnapshotRefusal::mismatch);
  EXPECT_EQ(app::toString(app::SnapshotRefusal::stale), "SnapshotRefusal.stale");
}

TEST(ReplyRowsTest, RowOfTheWriteIsFoundByItsIdAsText) {
  // The id in the answer is the number 12 while the wanted id is text, so the comparison has to be
  // made on the text form of the id.
  EXPECT_EQ(app::rowFrom(Json{{"id", 12}, {"name", "a"}}, "12"), (Json{{"id", 12}, {"name", "a"}}));
  // When the answer is not the row itself, its members are searched one level down. The plain
  // value under "ok" has to be passed over without failing.
  EXPECT_EQ(app::rowFrom(Json{{"ok", true}, {"vehicle", {{"id", "v1"}, {"version", 3}}}}, "v1"),
            (Json{{"id", "v1"}, {"version", 3}}));
  // A nested row with another id is not taken as a substitute, because its data would then be
  // stored under the wrong row.
  EXPECT_FALSE(app::rowFrom(Json{{"vehicle", {{"id", "v2"}}}}, "v1"));
  // An array is refused even though it holds the wanted row; only an object is searched.
  EXPECT_FALSE(app::rowFrom(Json::array({Json{{"id", "v1"}}}), "v1"));
  EXPECT_FALSE(app::rowFrom(Json(nullptr), "v1"));
  EXPECT_FALSE(app::rowFrom(Json::object(), "v1"));
}

// Here the id is not known beforehand, so the row can only be recognised by its shape. That makes
// the rules stricter than those of rowFrom.
TEST(ReplyRowsTest, CreatedRowNeedsOneStringId) {
  EXPECT_EQ(app::createdRowFrom(Json{{"id", "srv-1"}}), (Json{{"id", "srv-1"}}));
  // Both members have an id, but the one in "meta" is a number and does not count. That leaves
  // "order" as the single candidate.
  EXPECT_EQ(app::createdRowFrom(Json{{"order", {{"id", "srv-2"}}}, {"meta", {{"id", 5}}}}), (Json{{"id", "srv-2"}}));
  // A numeric id is not turned into text here, although rowFrom would match it.
  EXPECT_FALSE(app::createdRowFrom(Json{{"id", 42}}));
  // Two members qualify and nothing tells which one is the created row, so neither is returned.
  EXPECT_FALSE(app::createdRowFrom(Json{{"a", {{"id", "x"}}}, {"b", {{"id", "y"}}}}));
  EXPECT_FALSE(app::createdRowFrom(Json{{"id", ""}}));
  EXPECT_FALSE(app::createdRowFrom(Json::array()));
}

TEST(StoredJsonTextTest, TextThatIsNotJsonDecodesAsNull) {
  // Broken text gives a null value instead of an exception, so a caller must be ready for null.
  EXPECT_TRUE(app::decodeJsonText(std::string("{oops")).is_null());
}

TEST(CreateEntriesTest, ACreateIsAPostToACollection) {
  app::OutboxEntry entry;
  entry.rowId = "c-1";
  // The operation says "update", yet a POST to the bare collection path still counts as a create.
  entry.op = "update";
  entry.method = "POST";
  entry.path = "/concrete-requests";
  EXPECT_TRUE(app::OutboxSettlement::isCreate(entry));
  // With the same method and operation, the longer path below the collection is enough to make it
  // no create.
  entry.path = "/concrete-requests/c-1/confirm";
  EXPECT_FALSE(app::OutboxSettlement::isCreate(entry));
  // An operation of "create" decides on its own: the path is still the longer one that was refused
  // just before.
  entry.op = "create";
  EXPECT_TRUE(app::OutboxSettlement::isCreate(entry));
  // An "action" is never raised to a create by its address, even when it is a POST to the bare
  // collection.
  entry.op = "action";
  entry.path = "/concrete-requests";
  EXPECT_FALSE(app::OutboxSettlement::isCreate(entry));
}

TEST(HoldTest, EntriesWaitForTheCreatesTheyName) {
  auto entry = [](std::string rowId, std::string op, std::string method, std::string path,
                  std::optional<std::string> body) {
    app::OutboxEntry e;
    e.rowId = std::move(rowId);
    e.op = std::move(op);
    e.method = std::move(method);
    e.path = std::move(path);
    e.body = std::move(body);
    return e;
  };
  // Pairs the id of a row whose create has not gone through with the reason that entries naming it
  // must wait.
  const app::OutboxPush::AwaitingCreates awaiting{{"order-1", "waiting_for_create"}, {"mix-9", "create_refused"}};
  struct Case {
    app::OutboxEntry entry;
    std::optional<std::string> hold;
  };
  // The create of order-1 is not held by its own wait, or it could never be sent. The other
  // entries are held through different places: the update by its row id and path, trip-1 by an id
  // in its body, and trip-2, which has no body, by a segment of its path. trip-3 names both
  // awaited rows and gets "create_refused", so a refusal outranks waiting.
  const Case cases[] = {
      {entry("order-1", "create", "POST", "/concrete-requests", R"({"id":"order-1"})"), std::nullopt},
      {entry("order-1", "update", "PATCH", "/concrete-requests/order-1", R"({"a":1})"), "waiting_for_create"},
      {entry("trip-1", "create", "POST", "/concrete-trips", R"({"orderId":"order-1"})"), "waiting_for_create"},
      {entry("trip-2", "action", "POST", "/concrete-requests/order-1/trips", std::nullopt), "waiting_for_create"},
      {entry("trip-3", "create", "POST", "/concrete-trips", R"({"orderId":"order-1","mixId":"mix-9"})"),
       "create_refused"},
      {entry("other", "update", "PATCH", "/vehicles/other", R"({"name":"x"})"), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(app::OutboxPush::holdFor(c.entry, awaiting), c.hold) << c.entry.rowId;
  // The update held in the table is free once no create is awaited, so the hold comes from the
  // awaited rows and not from the entry.
  EXPECT_EQ(app::OutboxPush::holdFor(cases[1].entry, {}), std::nullopt);
}

TEST(CommsFrameTest, OnlyChatEventsWithAnOrganisation) {
  const Json read{{"type", "comms"}, {"event", {{"type", "message.read"}, {"orgId", "o1"}}}};
  auto frame = app::CommsFrame::fromFrame(read);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->orgId, "o1");
  // Both checks are needed, since a null JSON value is empty too. A frame without a payload must
  // yield an empty object, which lets conversationId answer with empty text.
  EXPECT_TRUE(frame->payload.is_object() && frame->payload.empty());
  EXPECT_EQ(frame->conversationId(), "");

  const Json created{{"type", "comms"},
                     {"event", {{"type", "message.created"}, {"orgId", "o1"}, {"payload", {{"conversationId", 77}}}}}};
  // The numeric conversation id 77 is handed out as text.
  EXPECT_EQ(app::CommsFrame::fromFrame(created)->conversationId(), "77");

  // Each value breaks one condition: an event type that is not accepted, an empty organisation, a
  // numeric organisation, another outer type, an event that is no object, and a frame that is no
  // object.
  const Json refused[] = {
      Json{{"type", "comms"}, {"event", {{"type", "message.edited"}, {"orgId", "o1"}}}},
      Json{{"type", "comms"}, {"event", {{"type", "message.read"}, {"orgId", ""}}}},
      Json{{"type", "comms"}, {"event", {{"type", "message.read"}, {"orgId", 5}}}},
      Json{{"type", "change"}, {"event", {{"type", "message.read"}, {"orgId", "o1"}}}},
      Json{{"type", "comms"}, {"event", "message.read"}},
      Json::array(),
  };
  for (const auto& f : refused) EXPECT_FALSE(app::CommsFrame::fromFrame(f)) << f.dump();
  // An unusable payload does not refuse the frame; it is replaced by an empty one. The number 3
  // itself would not report as empty, so the check proves the replacement.
  const Json oddPayload{{"type", "comms"}, {"event", {{"type", "message.deleted"}, {"orgId", "o"}, {"payload", 3}}}};
  EXPECT_TRUE(app::CommsFrame::fromFrame(oddPayload)->payload.empty());
}

TEST(RealtimeChangeTest, CursorBecomesText) {
  EXPECT_EQ(app::RealtimeChange::fromFrame(Json{{"type", "change"}, {"orgId", "o"}, {"cursor", 42}}),
            (app::RealtimeChange{"o", "42"}));
  // An empty organisation is accepted here, unlike in CommsFrame, but the member has to be
  // present: the case without orgId below is refused.
  EXPECT_EQ(app::RealtimeChange::fromFrame(Json{{"type", "change"}, {"orgId", ""}, {"cursor", "7"}}),
            (app::RealtimeChange{"", "7"}));
  EXPECT_FALSE(app::RealtimeChange::fromFrame(Json{{"type", "change"}, {"orgId", "o"}, {"cursor", nullptr}}));
  EXPECT_FALSE(app::RealtimeChange::fromFrame(Json{{"type", "change"}, {"cursor", 1}}));
  EXPECT_FALSE(app::RealtimeChange::fromFrame(Json{{"type", "comms"}, {"orgId", "o"}, {"cursor", 1}}));
}

TEST(PermissionSnapshotTest, UsableOnlyMoreThanTwoMinutesBeforeItExpires) {
  using namespace std::chrono;
  // A fixed instant is passed in, so the result does not depend on when the test runs.
  const system_clock::time_point now = system_clock::time_point(seconds(1'700'000'000));
  const app::PermissionSnapshot in121{"t", "o", now + seconds(121)};
  // Exactly two minutes left is already too little: the limit is strict, with 121 seconds usable
  // and 120 not.
  const app::PermissionSnapshot in120{"t", "o", now + seconds(120)};
  EXPECT_TRUE(in121.usableAt(now));
  EXPECT_FALSE(in120.usableAt(now));
  EXPECT_FALSE(in120.usableAt(now + seconds(1)));
}

TEST(PermissionSnapshotTest, ReadsOnlyTheStoredShapeAndWritesItBack) {
  auto snapshot = app::PermissionSnapshot::fromJson(
      Json{{"token", "tok"}, {"orgId", "o1"}, {"expiresAt", "2030-01-02T03:04:05.678Z"}});
  ASSERT_TRUE(snapshot);
  // The milliseconds of the expiry must survive reading and writing, since the text has to come
  // back unchanged.
  EXPECT_EQ(snapshot->toJson(), (Json{{"token", "tok"}, {"orgId", "o1"}, {"expiresAt", "2030-01-02T03:04:05.678Z"}}));
  EXPECT_EQ(app::PermissionSnapshot::fromJson(snapshot->toJson()), snapshot);
  // The refused values are a token that is no string, a missing organisation, a time that cannot
  // be read, a time given as a number and a value that is no object. Nothing is filled in with a
  // default.
  const Json refused[] = {
      Json{{"token", 1}, {"orgId", "o1"}, {"expiresAt", "2030-01-02T03:04:05Z"}},
      Json{{"token", "t"}, {"expiresAt", "2030-01-02T03:04:05Z"}},
      Json{{"token", "t"}, {"orgId", "o1"}, {"expiresAt", "soon"}},
      Json{{"token", "t"}, {"orgId", "o1"}, {"expiresAt", 1893553445}},
      Json("token"),
  };
  for (const auto& value : refused) EXPECT_FALSE(app::PermissionSnapshot::fromJson(value)) << value.dump();
}

TEST(BroadcastControllerTest, AnEventAddedByAListenerReachesEveryoneAfterTheOneBeingDelivered) {
  app::BroadcastController<int> stream;
  std::vector<std::string> seen;
  auto first = stream.listen([&](const int& n) {
    seen.push_back("a" + std::to_string(n));
    // This add runs while event 1 is still being delivered. Event 2 has to wait until the
    // remaining listeners have seen 1; delivering it at once would give a1, a2, b2, b1.
    if (n == 1) stream.add(2);
  });
  auto second = stream.listen([&](const int& n) { seen.push_back("b" + std::to_string(n)); });
  int last = 0;
  // Keeps only the newest value it was given. With nested delivery it would receive 2 first and 1
  // last, and so end on the stale event.
  auto third = stream.listen([&](const int& n) { last = n; });

  stream.add(1);

  EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1", "a2", "b2"}));
  EXPECT_EQ(last, 2) << "the last listener ends on the newest event";
  stream.add(3);
  EXPECT_EQ(seen.back(), "b3") << "delivery goes on after a nested add";
}

TEST(BroadcastControllerTest, AListenerThatClosesOrDestroysTheStreamEndsTheDelivery) {
  app::BroadcastController<int> stream;
  std::vector<int> seen;
  auto closing = stream.listen([&](const int& n) {
    seen.push_back(n);
    // Queues event 2 behind the one being delivered and closes the stream straight after, so the
    // closing listener is never called a second time.
    stream.add(n + 1);
    stream.close();
  });
  stream.add(1);
  EXPECT_EQ(seen, std::vector<int>{1}) << "an event waiting at the close is dropped";
  EXPECT_TRUE(stream.isClosed());

  auto owned = std::make_unique<app::BroadcastController<int>>();
  int calls = 0;
  auto ending = owned->listen([&](const int& n) {
    ++calls;
    owned->add(n + 1);
    // The controller is destroyed while its own add is still on the call stack. After the listener
    // returns, add must not touch its members again, and the event queued just before must not be
    // delivered. The handle in "ending" also outlives the stream here.
    owned.reset();
  });
  owned->add(1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(owned);
}
