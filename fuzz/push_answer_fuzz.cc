// Each outbox push answer through the failure table and the settlement, in a temporary
// encrypted store that holds a queued create, update and delete. The input's first line
// is the status ("-" for no answer) and which entry answers (its first byte after the
// status), the rest the answer's body. Whatever the answer, the settlement either keeps
// the entry or removes it, and never leaves the outbox with more entries than before.
#include <nlohmann/json.hpp>

#include <db/connection.h>
#include <json/json_members.h>

#include <charconv>
#include <optional>
#include <string>

#include "data/local/row_tables.h"
#include "data/local/scopes.h"
#include "data/sync/conflict_policy.h"
#include "data/sync/local_writer.h"
#include "data/sync/outbox_settlement.h"
#include "data/sync/outbox_table.h"
#include "data/sync/push_failure.h"
#include "fuzz_input.h"
#include "fuzz_store.h"

namespace {

// The seeding runs on the first call only. Its writes are kept, unlike those of the inputs, and
// the writer's clock always gives 10, so every run starts from the same queue. The updates and the
// delete name rows that ofTheRun has put in before it calls the seed.
fuzzing::FuzzStore& store() {
  return fuzzing::FuzzStore::ofTheRun([](fuzzing::FuzzStore& made) {
    const app::LocalWriter writer(made.db(), [] { return std::int64_t(10); });
    fw::runSync(writer.create(fw::Json{{"id", "local-1"}, {"name", "new"}}, "/vehicles",
                              fw::Json{{"id", "local-1"}, {"name", "new"}}, "vehicles"));
    fw::runSync(writer.update(fw::Json{{"name", "renamed"}}, "/drivers/d1", "d1", "drivers"));
    fw::runSync(writer.update(fw::Json{{"status", "idle"}}, "/vehicles/v1", "v1", "vehicles"));
    fw::runSync(writer.remove("/vehicles/v1", "v1", "vehicles"));
  });
}

// The server's row from the answer, or none when "current" is missing or is not an object:
// {"current": 5} gives none.
std::optional<fw::Json> currentRowOf(const fw::Json& answer) {
  if (answer.is_object() && answer.contains("current") && answer["current"].is_object()) return answer["current"];
  return std::nullopt;
}

// Carries out the outcome that classifyPushFailure chose, on the caller's connection, so that its
// writes fall inside the savepoint and are undone with it.
void settle(fw::Connection& c, const app::OutboxEntry& entry, const app::PushFailure& failure,
            const std::optional<int>& status, const fw::Json& answer) {
  using Outcome = app::PushFailure::Outcome;
  const std::optional<fw::Json> current = currentRowOf(answer);
  switch (failure.outcome) {
    case Outcome::sentDelete:
      app::OutboxSettlement::acknowledged(c, entry, fw::Json(), 20);
      break;
    case Outcome::dropNotFound:
      app::OutboxSettlement::dropNotFound(c, entry);
      break;
    case Outcome::possibleDuplicate:
      app::OutboxSettlement::rollBack(c, entry, std::nullopt, "possible_duplicate", "duplicate", 20);
      break;
    case Outcome::rollBack:
      fuzzing::require(failure.kind == "deleted" || failure.kind == "server_won" || failure.kind == "rejected",
                       "a roll-back is of a known kind");
      // The status becomes the roll-back's text: 403 gives "403", and no answer gives "0".
      app::OutboxSettlement::rollBack(c, entry, current, failure.kind, std::to_string(status.value_or(0)), 20);
      break;
    case Outcome::rebaseOrConflict: {
      // An entry without a body is parsed as "null". That, like a body that does not parse or is
      // not an object, leads to an empty patch instead of an exception.
      const fw::Json body = fw::Json::parse(entry.body.value_or("null"), nullptr, false);
      const fw::Json patch = body.is_object() ? body : fw::Json::object();
      // The rebase dereferences current, so this branch relies on canRebase answering false when
      // the answer held no current row.
      if (app::OutboxSettlement::canRebase(entry, patch, current, false))
        app::OutboxSettlement::rebase(c, entry, patch, *current, "rebased-key");
      else
        app::OutboxSettlement::rollBack(c, entry, current, "version_conflict", "version_conflict", 20);
      break;
    }
    default:
      // Reads as an implication: only a refused snapshot must carry a refusal, and the other
      // outcomes that land here pass.
      fuzzing::require(failure.outcome != Outcome::snapshotRefused || failure.refusal.has_value(),
                       "a refused snapshot names its refusal");
      break;  // the retries only reschedule the entry
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [head, bodyText] = fuzzing::firstLine(fuzzing::textOf(data, size));
  std::optional<int> status;
  int code = 0;
  // Parsing stops at the first byte that is no part of the number, and that byte picks the entry:
  // "409b" gives 409 and 'b', which is 98, so with four entries the one at index 2 answers. For
  // "-" nothing is parsed and end stays on the dash itself, so the pick is 45.
  const auto [end, error] = std::from_chars(head.data(), head.data() + head.size(), code);
  // Anything outside 100 to 599 counts as no answer, as does a number too large for an int.
  if (error == std::errc() && code >= 100 && code <= 599) status = code;
  const std::size_t pick = end < head.data() + head.size() ? static_cast<unsigned char>(*end) : 0;
  const fw::Json answer = fw::Json::parse(bodyText, nullptr, false);
  // A body that does not parse becomes a JSON null, so the settlement never meets a discarded
  // value.
  const fw::Json reply = answer.is_discarded() ? fw::Json() : answer;

  store().undone([&](fw::Connection& c) {
    const std::vector<app::OutboxEntry> before = app::OutboxTable::all(c);
    // This must come before the pick, as the remainder by an empty queue's size would divide by
    // zero.
    fuzzing::require(!before.empty(), "the store holds its queued writes");
    const app::OutboxEntry entry = before[pick % before.size()];
    // Success is settled directly; classification is for the other statuses and for no answer.
    if (status && *status >= 200 && *status < 300) {
      app::OutboxSettlement::acknowledged(c, entry, reply, 20);
      fuzzing::require(!app::OutboxTable::bySeq(c, entry.seq), "an accepted entry leaves the outbox");
    } else {
      const std::string errorText = reply.is_object() ? fw::json::text(reply, "error") : std::string();
      // The lookup can give null, in which case dropOnNotFound counts as false.
      const app::SyncScope* scope = app::Scopes::byName(entry.scope);
      const app::PushFailure failure = app::classifyPushFailure(
          status, errorText, entry.op, app::ConflictPolicy::parse(entry.policy), scope && scope->dropOnNotFound);
      settle(c, entry, failure, status, reply);
    }
    // Compared within the same savepoint, before the roll-back restores the queue: a kept entry
    // leaves the count equal, a removed one lowers it.
    fuzzing::require(app::OutboxTable::all(c).size() <= before.size(), "a settlement never adds an entry");
  });
  return 0;
}
