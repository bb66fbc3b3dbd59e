#pragma once

#include "data/supply/wrapped_record.h"
#include "json/json.h"

namespace app {

// The object to read a record from when an answer may wrap it under `wrapper`: the
// wrapped object (with the body's "lines" when it has none of its own and the body's are a
// list), or the body itself when nothing is wrapped.
fw::Json unwrapRecord(const fw::Json& body, const char* wrapper);

}  // namespace app
