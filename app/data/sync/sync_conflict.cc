/*
 * Ties the column names of a conflict to its fields by position, so a name and its member pointer
 * must be added, moved or removed together.
 */
#include "data/sync/sync_conflict.h"

namespace app {

const RecordColumns<SyncConflict> SyncConflict::kColumns(
    "SyncConflict(id outbox_key scope row_id kind method path body local_data server_data server_version message "
    "created_at resolved_at resolution)",
    &Rec::id, &Rec::outboxKey, &Rec::scope, &Rec::rowId, &Rec::kind, &Rec::method, &Rec::path, &Rec::body,
    &Rec::localData, &Rec::serverData, &Rec::serverVersion, &Rec::message, &Rec::createdAt, &Rec::resolvedAt,
    &Rec::resolution);

}  // namespace app
