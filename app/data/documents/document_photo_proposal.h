#pragma once

#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// What the server read on a photo of a paper; each a trimmed text that is not empty, or
// none. The caller decides what to fill in.
struct DocumentPhotoProposal {
  std::optional<std::string> documentType;
  std::optional<std::string> documentNumber;
  std::optional<std::string> issuedAt;
  std::optional<std::string> expiresAt;

  // From the answer's "proposal" when that is an object, else from the answer itself.
  static DocumentPhotoProposal fromJson(const fw::Json& answer);

  bool operator==(const DocumentPhotoProposal&) const = default;
};

// A paper created with several photos: how many photos were not added as pages because
// adding one of them failed (0 when everything was stored).
struct DocumentUploadOutcome {
  int failedPages = 0;
};

}  // namespace app
