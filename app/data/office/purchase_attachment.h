#pragma once

#include <glibmm/datetime.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/supply/date_time_equality.h"
#include "json/json.h"

// The scanned papers and photos that hang on a purchase request, a purchase order or a
// supplier invoice.
namespace app::office {

// What an attachment hangs on.
enum class PurchaseAttachmentParent { request, order, invoice };

// The name of the resumable upload's target for that kind of record
// ("purchase_attachment", "purchase_order_attachment", "supplier_invoice_attachment").
std::string_view uploadTarget(PurchaseAttachmentParent parent);
// The segment of its path under "/purchasing/" ("requests", "orders", "invoices").
std::string_view pathSegment(PurchaseAttachmentParent parent);

// One request, order or invoice as the owner of attachments.
struct PurchaseAttachmentTarget {
  std::string id;
  PurchaseAttachmentParent parent = PurchaseAttachmentParent::request;

  bool operator==(const PurchaseAttachmentTarget&) const = default;
};

// "/purchasing/<segment>/<id>/attachments", the id escaped as one path segment; throws
// std::invalid_argument for an empty, "." or ".." id.
std::string attachmentsPath(const PurchaseAttachmentTarget& target);

struct PurchaseAttachment {
  std::string id;
  std::string kind;  // "other" when the server names none
  std::string mimeType;
  std::int64_t sizeBytes = 0;
  std::optional<Glib::DateTime> createdAt;  // local time

  // Throws std::runtime_error when "sizeBytes" is neither a number nor null: a size that
  // cannot be read fails the whole list rather than show a wrong one.
  static PurchaseAttachment fromJson(const fw::Json& row);
  // The objects under "attachments", in the server's order.
  static std::vector<PurchaseAttachment> parseList(const fw::Json& body);

  // The size in whole kilobytes, rounded up (1 byte is 1 KB, 1,025 bytes 2 KB).
  std::int64_t sizeKb() const;
  bool isPdf() const { return mimeType == "application/pdf"; }

  bool operator==(const PurchaseAttachment&) const = default;
};

}  // namespace app::office

template <>
struct std::hash<app::office::PurchaseAttachmentTarget> {
  std::size_t operator()(const app::office::PurchaseAttachmentTarget& target) const noexcept;
};
