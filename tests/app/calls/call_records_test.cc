// The call records and the frames of the realtime socket read from JSON: the edge cases
// of each reader as tables.
#include <gtest/gtest.h>

#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

#include "base/time/json_instant.h"
#include "data/calls/call_candidate.h"
#include "data/calls/call_readers.h"
#include "data/calls/call_signal.h"
#include "data/calls/ice_server_config.h"
#include "data/calls/voip_call.h"
#include "data/sync/comms_frame.h"
#include "data/sync/realtime_change.h"
#include "support/zone_guard.h"

using fw::Json;

namespace {

// Throws on malformed text, so a typing error in a test's JSON cannot pass for a record that the
// reader refused.
Json parsed(const char* text) { return Json::parse(text); }

}  // namespace

// The first record has a wrong or odd value in many fields at once. Only a missing or unusable id
// makes the reader give up; other bad fields fall back one by one.
TEST(VoipCallTest, ReadsTheServersRecordLeniently) {
  const auto call = app::VoipCall::fromJson(parsed(R"({
    "id": 42, "callerId": 7, "status": "Ringing", "recordingConsent": "GRANTED",
    "recordingRequested": "true", "kind": 3, "callerName": 12, "orderId": "",
    "targetUserIds": ["u1", "", 7], "answeredAt": "2026-03-05T08:15:02Z", "endReason": 5,
    "recorderUserId": "u9", "customerName": "Béton SA", "organizationId": "o1"})"));
  ASSERT_TRUE(call);
  // Ids sent as numbers are turned into text: 42 becomes "42" and 7 becomes "7".
  EXPECT_EQ(call->id, "42");
  EXPECT_EQ(call->callerId, "7");
  EXPECT_EQ(call->calleeId, "");
  EXPECT_EQ(call->status, app::CallStatus::unknown) << "status words are compared exactly";
  // "GRANTED" matches no known consent word, and the fallback for consent is notRequired, not an
  // unknown value as for the status.
  EXPECT_EQ(call->recordingConsent, app::CallConsent::notRequired);
  EXPECT_FALSE(call->recordingRequested) << "the text true is not the boolean";
  // A kind that is not text falls back to "staff", which is why the call does not count as a
  // customer call further down.
  EXPECT_EQ(call->kind, "staff");
  // Names are read more strictly than ids: the number 12 is dropped here, whereas the numeric
  // endReason 5 is kept as "5".
  EXPECT_FALSE(call->callerName);
  EXPECT_FALSE(call->orderId);
  // Two of the three entries remain in their order, with the number 7 converted to text.
  EXPECT_EQ(call->targetUserIds, (std::vector<std::string>{"u1", "7"}));
  ASSERT_TRUE(call->answeredAt);
  EXPECT_EQ(call->answeredAt->format_iso8601(), "2026-03-05T08:15:02Z");
  EXPECT_EQ(call->endReason, "5");
  EXPECT_EQ(call->recorderUserId, "u9");
  EXPECT_EQ(call->customerName, "Béton SA");
  // The kind alone decides this. A customerName is present and does not turn a staff call into a
  // customer call.
  EXPECT_FALSE(call->isCustomerCall());
  // Being live follows the status, which is unknown here, although answeredAt is set.
  EXPECT_FALSE(call->isLive());

  // The counterpart with recognised words: accepted counts as live, and a date that cannot be read
  // leaves only that field empty without spoiling the record.
  const auto live = app::VoipCall::fromJson(parsed(
      R"({"id": "c1", "status": "accepted", "recordingConsent": "pending", "recordingRequested": true,
          "kind": "customer", "answeredAt": "yesterday", "callerId": "u1"})"));
  ASSERT_TRUE(live);
  EXPECT_TRUE(live->isLive());
  EXPECT_TRUE(live->isCustomerCall());
  EXPECT_TRUE(live->recordingRequested);
  EXPECT_EQ(live->recordingConsent, app::CallConsent::pending);
  EXPECT_FALSE(live->answeredAt) << "no date reads as none";
  // The same user id is checked against both roles. The record names no callee, so only isCaller
  // may match.
  EXPECT_TRUE(live->isCaller("u1"));
  EXPECT_FALSE(live->isCallee("u1"));

  // Each of these must give no call at all: an id that is missing, null or unusable, and JSON that
  // is not an object.
  for (const char* noCall : {R"({"id": ""})", R"({"callerId": "u1"})", R"({"id": null})", R"("c1")", "[]"})
    EXPECT_FALSE(app::VoipCall::fromJson(parsed(noCall))) << noCall;
}

// Reading is exact and total: a word in another letter case, a number or null gives unknown and
// never throws. Printing gives the type name, a dot and the value name.
TEST(VoipCallTest, StatusWordsAndPrintedNames) {
  const std::pair<Json, app::CallStatus> cases[] = {
      {Json("ringing"), app::CallStatus::ringing}, {Json("missed"), app::CallStatus::missed},
      {Json("failed"), app::CallStatus::failed},   {Json("Ended"), app::CallStatus::unknown},
      {Json(3), app::CallStatus::unknown},         {Json(), app::CallStatus::unknown},
  };
  for (const auto& [value, status] : cases) EXPECT_EQ(app::callStatusFrom(value), status) << value.dump();
  EXPECT_EQ(app::toString(app::CallStatus::cancelled), "CallStatus.cancelled");
  EXPECT_EQ(app::toString(app::CallStatus::unknown), "CallStatus.unknown");
  EXPECT_EQ(app::toString(app::CallConsent::notRequired), "CallConsent.notRequired");
  EXPECT_EQ(app::toString(app::CallConsent::declined), "CallConsent.declined");
}

// Covers two shared readers: one turns text into a UTC instant, the other turns a JSON value into
// an integer.
TEST(CallReadersTest, DatesAndIntegers) {
  // A text without an offset is read in the local zone, so the zone is fixed for the whole test.
  // Otherwise the third date would depend on the machine.
  testsupport::ZoneGuard zone("Africa/Algiers");  // UTC+1 all year
  // A null pointer on the right means that no date may be read. The offset is subtracted:
  // 08:15:02+02:00 is 06:15:02Z, and 08:15:02 without an offset in a zone one hour ahead of UTC is
  // 07:15:02Z.
  const std::pair<Json, const char*> dates[] = {
      {Json("2026-03-05T08:15:02Z"), "2026-03-05T08:15:02Z"},
      {Json("2026-03-05T08:15:02+02:00"), "2026-03-05T06:15:02Z"},
      {Json("2026-03-05T08:15:02"), "2026-03-05T07:15:02Z"},  // local time first
      {Json("soon"), nullptr},
      {Json(), nullptr},
  };
  for (const auto& [value, utc] : dates) {
    // The reader takes a pointer to the JSON value. In this table the pointer is always set, and
    // the absent case is given as JSON null.
    const auto read = app::utcInstantOfText(&value);
    if (!utc) {
      EXPECT_FALSE(read) << value.dump();
      // Rows without a date end here, because the comparison below dereferences the result.
      continue;
    }
    ASSERT_TRUE(read) << value.dump();
    EXPECT_EQ(read->format_iso8601(), utc) << value.dump();
  }

  // Fractions are cut towards zero, so -2.7 gives -2 and not -3. Text is accepted only as a whole
  // number: "0" reads as 0 while "1.5" is refused, and a boolean is not taken as 0 or 1.
  const std::pair<Json, std::optional<std::int64_t>> numbers[] = {
      {Json(0), 0},
      {Json("0"), 0},
      {Json(1.0), 1},
      {Json(-2.7), -2},
      {Json("x"), std::nullopt},
      {Json("1.5"), std::nullopt},
      {Json(), std::nullopt},
      {Json(true), std::nullopt},
  };
  for (const auto& [value, expected] : numbers)
    EXPECT_EQ(fw::json::truncatedIntegerOf(&value), expected) << value.dump();
}

// Both list readers skip bad entries and keep the good ones, so one broken entry does not cost the
// others. Input that is not an array gives an empty list.
TEST(CallReadersTest, IceServersAndCandidates) {
  const auto servers = app::IceServerConfig::listFromJson(parsed(R"([
    {"urls": "stun:stun.example.org:3478"},
    {"urls": ["", "turn:turn.example.org:3478"], "username": "u", "credential": 1234},
    {"urls": []},
    "turn:bare.example.org",
    {"username": "nobody"}])"));
  // Two of the five entries survive. The entry with an empty list, the bare text and the entry
  // without urls are dropped.
  ASSERT_EQ(servers.size(), 2u);
  // A single text under urls becomes a list with one element, so later code handles one form only.
  EXPECT_EQ(servers[0].urls, (std::vector<std::string>{"stun:stun.example.org:3478"}));
  EXPECT_FALSE(servers[0].username);
  EXPECT_FALSE(servers[0].credential);
  EXPECT_EQ(servers[1].urls, (std::vector<std::string>{"turn:turn.example.org:3478"}));
  // The numeric credential 1234 is kept as text.
  EXPECT_EQ(servers[1].credential, "1234");
  // The dumps are compared as text, so the order of the keys counts too. A server without username
  // and credential must leave those keys out instead of sending null.
  EXPECT_EQ(servers[0].toRtcMap().dump(), R"({"urls":["stun:stun.example.org:3478"]})");
  EXPECT_EQ(servers[1].toRtcMap().dump(),
            R"({"urls":["turn:turn.example.org:3478"],"username":"u","credential":"1234"})");
  EXPECT_TRUE(app::IceServerConfig::listFromJson(parsed(R"({"urls": "stun:x"})")).empty());

  const auto candidates =
      app::CallCandidate::listFromJson(parsed(R"([{"userId": "u1"}, {"userId": "", "name": "A"}, {"name": "B"}, 7,
                                                 {"userId": 9, "name": "Lina"}])"));
  // Of the five entries the first and the last remain. A name without a usable user id is not
  // enough, since the id is what identifies a candidate.
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0], (app::CallCandidate{"u1", "u1"})) << "no name: the user id";
  EXPECT_EQ(candidates[1], (app::CallCandidate{"9", "Lina"}));
  EXPECT_TRUE(app::CallCandidate::listFromJson(parsed(R"({"userId": "u1"})")).empty());
}

// A change notice needs the type "change", an orgId that is text and a cursor that is not null.
// The cursor may be a number and is kept as text, so 42 gives "42", but the orgId 5 is refused
// instead of being converted.
TEST(RealtimeFramesTest, ChangeNotices) {
  const auto change = app::RealtimeChange::fromFrame(parsed(R"({"type": "change", "orgId": "o1", "cursor": 42})"));
  ASSERT_TRUE(change);
  EXPECT_EQ(change->cursor, "42");
  EXPECT_EQ(change->orgId, "o1");
  EXPECT_FALSE(app::RealtimeChange::fromFrame(parsed(R"({"type": "change", "orgId": 5, "cursor": 1})")));
  EXPECT_FALSE(app::RealtimeChange::fromFrame(parsed(R"({"type": "change", "orgId": "o1", "cursor": null})")));
  EXPECT_FALSE(app::RealtimeChange::fromFrame(parsed(R"({"type": "comms", "orgId": "o1", "cursor": 1})")));
}

// Call signals arrive either wrapped in a comms frame under "event" or bare. The table covers
// which frames parse and where the call id comes from; the single frames after it cover the
// remaining fields.
TEST(RealtimeFramesTest, CallSignals) {
  struct Case {
    const char* frame;
    bool parses;
    const char* type;
    const char* callId;
  };
  // The call id is taken from payload.callId, and resourceId serves when the payload has none: the
  // answer gets "c2", and the frame whose payload is plain text gets "5". A callId that is present
  // but unusable is not replaced by resourceId, so the "c3" row is refused. The first two rows are
  // used again by index below, so new rows belong after them.
  const Case cases[] = {
      {R"({"type": "comms", "event": {"type": "call.ended", "payload": {"callId": "c1", "endReason": "hangup"}}})",
       true, "call.ended", "c1"},
      {R"({"type": "webrtc.answer", "resourceId": "c2", "payload": {"from": 7, "sdp": {"type": "answer"}}})", true,
       "webrtc.answer", "c2"},
      {R"({"type": "call.accepted", "payload": {}})", false, "", ""},
      {R"({"type": "call.accepted", "payload": {"callId": ""}, "resourceId": "c3"})", false, "", ""},
      {R"({"type": "call.later", "payload": {"callId": "c4"}})", false, "", ""},
      {R"({"type": 5, "payload": {"callId": "c4"}})", false, "", ""},
      {R"({"type": "change", "orgId": "o1", "cursor": 1})", false, "", ""},
      {R"(["call.ended"])", false, "", ""},
      {R"({"type": "call.taken", "payload": "c5", "resourceId": 5})", true, "call.taken", "5"},
  };
  for (const Case& c : cases) {
    const auto signal = app::CallSignal::fromFrame(parsed(c.frame));
    ASSERT_EQ(static_cast<bool>(signal), c.parses) << c.frame;
    // Rows that must not parse leave type and callId blank as fillers, which are never compared.
    if (!signal) continue;
    EXPECT_EQ(signal->type, c.type) << c.frame;
    EXPECT_EQ(signal->callId, c.callId) << c.frame;
  }
  EXPECT_FALSE(app::CommsFrame::fromFrame(parsed(cases[0].frame))) << "a wrapped call signal is no chat event";

  // Dereferenced without a check of its own, because the loop has already asserted that this row
  // parses.
  const auto answer = app::CallSignal::fromFrame(parsed(cases[1].frame));
  // The sender is kept twice: from accepts the number 7 as text, while fromUserId takes only real
  // text.
  EXPECT_EQ(answer->from, "7");
  EXPECT_FALSE(answer->fromUserId) << "a number is not a user id";
  // This frame has no inner payload key, so the body comes from sdp.
  EXPECT_EQ(answer->payload, parsed(R"({"type": "answer"})"));
  EXPECT_FALSE(answer->incoming);

  // The inner payload is null here, which counts as not present, so the body is taken from
  // candidate instead.
  const auto candidate = app::CallSignal::fromFrame(parsed(
      R"({"type": "webrtc.ice_candidate", "payload": {"callId": "c1", "payload": null, "candidate": {"candidate": "x"},
          "from": "u2", "to": "u3", "recording": "yes"}})"));
  ASSERT_TRUE(candidate);
  EXPECT_EQ(candidate->payload, parsed(R"({"candidate": "x"})")) << "the first present body";
  EXPECT_EQ(candidate->fromUserId, "u2");
  EXPECT_EQ(candidate->toUserId, "u3");
  EXPECT_FALSE(candidate->recording) << "a recording that is no boolean is absent, not false";

  // The opposite of the previous frame for recording: a real false must be kept and stay distinct
  // from absent. The nested call is read into a full call record with its own status.
  const auto accepted = app::CallSignal::fromFrame(parsed(
      R"({"type": "call.accepted", "payload": {"callId": "c1", "recording": false, "kind": "customer",
          "calleeId": "u2", "recorderUserId": "", "call": {"id": "c1", "status": "accepted"}}})"));
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->recording, false);
  EXPECT_EQ(accepted->kind, "customer");
  EXPECT_EQ(accepted->calleeId, "u2");
  EXPECT_FALSE(accepted->recorderUserId);
  ASSERT_TRUE(accepted->call);
  EXPECT_EQ(accepted->call->status, app::CallStatus::accepted);
}

// An incoming call is carried in a separate part of the signal, filled for both call.incoming and
// call.invite, with its own rules for flags.
TEST(RealtimeFramesTest, IncomingCalls) {
  const auto ringing = app::CallSignal::fromFrame(parsed(
      R"({"type": "call.incoming", "payload": {"callId": 12, "callerId": "u1", "calleeId": "u2", "kind": 4,
          "record": "true", "invite": "1", "transfer": "true", "recordingConsent": "pending", "orderId": "",
          "customerName": "Béton SA", "callerName": "Lina"}})"));
  ASSERT_TRUE(ringing);
  EXPECT_TRUE(ringing->isIncoming());
  EXPECT_FALSE(ringing->calleeId) << "never taken on call.incoming";
  ASSERT_TRUE(ringing->incoming);
  const app::IncomingCallSignal& in = *ringing->incoming;
  EXPECT_EQ(in.callId, "12");
  EXPECT_EQ(in.kind, "staff") << "a numeric kind";
  // The record flag accepts only a real boolean, so the text "true" does not request a recording.
  EXPECT_FALSE(in.record);
  // The invite flag is looser: the text "1" also counts as true.
  EXPECT_TRUE(in.invite);
  EXPECT_FALSE(in.transfer) << "only true or the text 1";
  EXPECT_TRUE(in.consentPending);
  EXPECT_FALSE(in.orderId);
  EXPECT_EQ(in.customerName, "Béton SA");
  EXPECT_EQ(in.callerName, "Lina");

  // An invitation without a callerId is still accepted, and the caller is then left blank.
  const auto invited = app::CallSignal::fromFrame(parsed(
      R"({"type": "call.invite", "payload": {"callId": "c9", "calleeId": "u2", "invite": true, "record": true}})"));
  ASSERT_TRUE(invited && invited->incoming);
  EXPECT_EQ(invited->calleeId, "u2") << "taken on call.invite";
  EXPECT_TRUE(invited->incoming->invite);
  EXPECT_TRUE(invited->incoming->record);
  EXPECT_EQ(invited->incoming->callerId, "");

  // Read directly, the incoming part needs an object with a callId. A callerId alone or a plain
  // text gives nothing.
  EXPECT_FALSE(app::IncomingCallSignal::fromJson(parsed(R"({"callerId": "u1"})")));
  EXPECT_FALSE(app::IncomingCallSignal::fromJson(parsed(R"("c1")")));
}
