/*
 * Maps the owner of attachments to its upload name and its path, and reads the attachment rows the
 * server answers. Both mappings switch on the same parent kind, so a new kind needs a case in
 * each. The hash at the end lets a target serve as a key in unordered containers.
 */
#include "data/office/purchase_attachment.h"

#include <state/family_arg.h>

#include <cmath>
#include <stdexcept>

#include "base/api/record_route.h"
#include "data/supply/supply_coercers.h"

namespace app::office {

std::string_view uploadTarget(PurchaseAttachmentParent parent) {
  switch (parent) {
    case PurchaseAttachmentParent::request:
      return "purchase_attachment";
    case PurchaseAttachmentParent::order:
      return "purchase_order_attachment";
    case PurchaseAttachmentParent::invoice:
      return "supplier_invoice_attachment";
  }
  // Reached only by a value outside the enumerators, which is then treated as a request, as in
  // pathSegment.
  return "purchase_attachment";
}

std::string_view pathSegment(PurchaseAttachmentParent parent) {
  switch (parent) {
    case PurchaseAttachmentParent::request:
      return "requests";
    case PurchaseAttachmentParent::order:
      return "orders";
    case PurchaseAttachmentParent::invoice:
      return "invoices";
  }
  return "requests";
}

std::string attachmentsPath(const PurchaseAttachmentTarget& target) {
  return "/purchasing/" + std::string(pathSegment(target.parent)) + requestPath("/", target.id, "/attachments");
}

PurchaseAttachment PurchaseAttachment::fromJson(const fw::Json& row) {
  namespace read = supply::read;
  PurchaseAttachment attachment;
  attachment.id = read::s(read::at(row, "id"));
  attachment.kind = read::sOr(read::at(row, "kind"), "other");
  attachment.mimeType = read::s(read::at(row, "mimeType"));
  const fw::Json& size = read::at(row, "sizeBytes");
  // Integers are taken directly, because a double holds whole numbers exactly only up to 2^53.
  // Other numbers lose their fraction, 2048.7 giving 2048, and a null keeps the default of 0.
  if (size.is_number_integer()) {
    attachment.sizeBytes = size.get<std::int64_t>();
  } else if (size.is_number()) {
    attachment.sizeBytes = static_cast<std::int64_t>(std::trunc(size.get<double>()));
  } else if (!size.is_null()) {
    throw std::runtime_error("an attachment's sizeBytes is not a number");
  }
  attachment.createdAt = read::t(read::at(row, "createdAt"));
  return attachment;
}

std::vector<PurchaseAttachment> PurchaseAttachment::parseList(const fw::Json& body) {
  std::vector<PurchaseAttachment> list;
  for (const fw::Json& row : supply::rowsOf(body, "attachments")) list.push_back(fromJson(row));
  return list;
}

std::int64_t PurchaseAttachment::sizeKb() const {
  if (sizeBytes <= 0) return 0;
  // Adding 1023 before the whole division rounds up: 2048 gives 3071 / 1024 = 2, and 2049 gives
  // 3072 / 1024 = 3.
  return (sizeBytes + 1023) / 1024;
}

}  // namespace app::office

std::size_t std::hash<app::office::PurchaseAttachmentTarget>::operator()(
    const app::office::PurchaseAttachmentTarget& target) const noexcept {
  // Id and parent both enter the hash, the same two fields that equality compares, so an order and
  // an invoice with one id are different keys.
  return fw::hashValues(target.id, static_cast<int>(target.parent));
}
