#pragma once

#include "json/json.h"

namespace fw {
struct HttpResponse;
}

namespace app {

// An answer's body as JSON; null for an empty or blank body and for one that is not JSON
// either: for the readers of a refusal's or an optional answer's body, where such a body
// holds nothing that they read.
fw::Json answerJsonOrNull(const fw::HttpResponse& response);

}  // namespace app
