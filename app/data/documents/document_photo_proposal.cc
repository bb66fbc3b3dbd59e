/*
 * Reads the server's proposal for a photographed paper, reducing each field to a trimmed text or
 * none.
 */
#include "data/documents/document_photo_proposal.h"

#include <json/json_members.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

namespace app {

namespace {

// A missing member and one of spaces alone both give none, so callers need no blank check.
std::optional<std::string> trimmedString(const fw::Json& object, const char* key) {
  const std::optional<std::string> value = fw::json::optionalString(object, key);
  if (!value) return std::nullopt;
  std::string trimmed = fw::trimmedText(*value);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

}  // namespace

DocumentPhotoProposal DocumentPhotoProposal::fromJson(const fw::Json& answer) {
  const fw::Json* proposal = fw::json::objectMember(answer, "proposal");
  // An answer that is neither wrapped nor an object is read as an empty object, which yields a
  // proposal with all four fields none.
  const fw::Json& source = proposal ? *proposal : (answer.is_object() ? answer : fw::Json::object());
  return DocumentPhotoProposal{trimmedString(source, "documentType"), trimmedString(source, "documentNumber"),
                               trimmedString(source, "issuedAt"), trimmedString(source, "expiresAt")};
}

}  // namespace app
