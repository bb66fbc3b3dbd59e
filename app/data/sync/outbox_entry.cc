/*
 * Maps the outbox columns to the entry's fields; names and member pointers stand in the same
 * order, so a new column goes into both lists at the same place.
 */
#include "data/sync/outbox_entry.h"

namespace app {

const RecordColumns<OutboxEntry> OutboxEntry::kColumns(
    "OutboxEntry(seq key scope row_id op method path body policy base_version prev_data attempts next_attempt_at "
    "lease_until last_error created_at)",
    &Rec::seq, &Rec::key, &Rec::scope, &Rec::rowId, &Rec::op, &Rec::method, &Rec::path, &Rec::body, &Rec::policy,
    &Rec::baseVersion, &Rec::prevData, &Rec::attempts, &Rec::nextAttemptAt, &Rec::leaseUntil, &Rec::lastError,
    &Rec::createdAt);

}  // namespace app
