/*
 * Pairs column names with members purely by position, so both lists must keep the same order:
 * RecordColumns rejects a differing count but cannot notice two swapped names.
 */
#include "data/local/queued_upload.h"

namespace app {

const RecordColumns<QueuedUpload> QueuedUpload::kColumns(
    "QueuedUpload(id kind path query field file_path file_name mime_type owns_file target attempts next_attempt_at "
    "last_error status created_at)",
    &Rec::id, &Rec::kind, &Rec::path, &Rec::query, &Rec::field, &Rec::filePath, &Rec::fileName, &Rec::mimeType,
    &Rec::ownsFile, &Rec::target, &Rec::attempts, &Rec::nextAttemptAt, &Rec::lastError, &Rec::status, &Rec::createdAt);

}  // namespace app
