/*
 * Turns the input of a new paper into its request body, checks it before sending, and gives it
 * equality and a hash so it can serve as a key. The body and the check trim the texts in the same
 * way, so a length is measured on what would be sent. Equality and the hash use the raw texts:
 * drafts that differ only in outer spaces are unequal though their bodies match.
 */
#include "data/documents/document_draft.h"

#include <glib.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "data/documents/document_kinds.h"

namespace app {

namespace {

// Counts UTF-8 characters, not bytes, so "é" uses one of the allowed places and not two.
std::size_t characters(const std::string& text) {
  return static_cast<std::size_t>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size())));
}

void putTrimmed(fw::Json& body, const char* key, const std::optional<std::string>& value) {
  if (!value) return;
  std::string trimmed = fw::trimmedText(*value);
  if (!trimmed.empty()) body[key] = std::move(trimmed);
}

void mix(std::size_t& seed, const std::string& value) {
  seed ^= std::hash<std::string>()(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// The prefix keeps an absent value apart from a present one: absent mixes "0", an empty text "1"
// and the text "0" becomes "10".
void mix(std::size_t& seed, const std::optional<std::string>& value) {
  mix(seed, value ? "1" + *value : std::string("0"));
}

}  // namespace

fw::Json DocumentDraft::toJson() const {
  fw::Json body = fw::Json::object();
  body["orgId"] = orgId;
  body["entityType"] = entityType;
  body["entityId"] = fw::trimmedText(entityId);
  body["documentType"] = documentType;
  // A draft with a file leaves the key out altogether, and validationError() then skips its check
  // too.
  if (!withFile) body["storageKey"] = fw::trimmedText(storageKey);
  putTrimmed(body, "documentNumber", documentNumber);
  putTrimmed(body, "issuedAt", issuedAt);
  putTrimmed(body, "expiresAt", expiresAt);
  return body;
}

std::optional<std::string> DocumentDraft::validationError() const {
  if (!isDocumentOwnerType(entityType)) return "entityType";
  if (!isDocumentKind(documentType)) return "documentType";
  const std::string id = fw::trimmedText(entityId);
  // Trimmed first, so spaces alone count as blank; exactly 64 characters still pass.
  if (id.empty() || characters(id) > 64) return "entityId";
  if (!withFile) {
    const std::string key = fw::trimmedText(storageKey);
    if (key.empty() || characters(key) > 500) return "storageKey";
  }
  if (documentNumber && characters(fw::trimmedText(*documentNumber)) > 80) return "documentNumber";
  return std::nullopt;
}

bool DocumentDraft::operator==(const DocumentDraft& other) const {
  return orgId == other.orgId && entityType == other.entityType && entityId == other.entityId &&
         documentType == other.documentType && storageKey == other.storageKey &&
         documentNumber == other.documentNumber && issuedAt == other.issuedAt && expiresAt == other.expiresAt;
}

}  // namespace app

// Covers the same fields as operator==, as equal drafts must hash alike; a field added to one
// belongs in the other.
std::size_t std::hash<app::DocumentDraft>::operator()(const app::DocumentDraft& draft) const noexcept {
  std::size_t seed = 0;
  for (const std::string* value : {&draft.orgId, &draft.entityType, &draft.entityId, &draft.documentType,
                                   &draft.storageKey})
    app::mix(seed, *value);
  for (const std::optional<std::string>* value : {&draft.documentNumber, &draft.issuedAt, &draft.expiresAt})
    app::mix(seed, *value);
  return seed;
}
