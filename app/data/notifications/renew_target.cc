/*
 * Builds a renewal target from notification data and turns it into app routes. Parsing checks the
 * owner's type and trims and measures the ids, and the routes then encode whatever passed.
 */
#include "data/notifications/renew_target.h"

#include <glib.h>
#include <http/url_encoding.h>

#include "base/api/record_route.h"
#include "text/trimmed_text.h"

namespace app {

namespace {

bool fitsKey(const std::string& text) {
  // Counts characters, not bytes: 64 two-byte letters fit although they take 128 bytes, while 65
  // plain letters do not.
  const auto length = g_utf8_strlen(text.c_str(), static_cast<gssize>(text.size()));
  return length >= 1 && length <= 64;
}

}  // namespace

std::optional<RenewTarget> RenewTarget::fromParams(const NotificationData& params) {
  const std::string type = dataValue(params, "entityType");
  // The type is compared untrimmed, so " driver" with a leading space is refused, whereas the ids
  // below are trimmed first.
  if (type != "vehicle" && type != "driver") return std::nullopt;
  RenewTarget target{type, fw::trimmedText(dataValue(params, "entityId")),
                     fw::trimmedText(dataValue(params, "documentType")), std::nullopt};
  if (!fitsKey(target.entityId) || !fitsKey(target.documentType)) return std::nullopt;
  // A blank document id stays unset, which makes route() leave the parameter out.
  if (std::string id = fw::trimmedText(dataValue(params, "documentId")); !id.empty()) target.documentId = std::move(id);
  return target;
}

std::string RenewTarget::route() const {
  fw::QueryParameters query = {{"entityType", entityType}, {"entityId", entityId}, {"documentType", documentType}};
  if (documentId) query.emplace_back("documentId", *documentId);
  return "/more/papers/renew?" + fw::encodeQuery(query);
}

std::string RenewTarget::ownerRoute() const {
  // pathSegment refuses "." and ".."; such an id is encoded by hand so the route still
  // names its owner without climbing out of it.
  std::string segment;
  try {
    segment = requestPath("", entityId);
  } catch (const std::exception&) {
    // For a vehicle whose id is "..", this gives "/vehicles/%2E%2E".
    for (const char c : entityId) segment += c == '.' ? std::string("%2E") : std::string(1, c);
  }
  return (isTruck() ? "/vehicles/" : "/more/drivers/") + segment;
}

std::string RenewTarget::describe() const {
  return "RenewTarget(" + key() + ", " + (documentId ? *documentId : std::string("null")) + ")";
}

std::optional<RenewTarget> renewTargetFromPush(const NotificationData& data) {
  // Checked first, so such a message gives no target even when it carries a complete set of
  // renewal fields.
  if (dataValue(data, "type") == "staff_paper.submitted") return std::nullopt;
  return RenewTarget::fromParams(data);
}

}  // namespace app
