/*
 * Holds one edited point in two GTK entry buffers and reads them back into an AgreementItem.
 */
#include "features/calls/agreement_item_row.h"

namespace app {

AgreementItemRow::AgreementItemRow(const std::string& type, const std::string& text,
                                   const std::optional<std::string>& value)
    : type_(AgreementItem::knownType(type)),
      text_(Gtk::EntryBuffer::create(text)),
      value_(Gtk::EntryBuffer::create(value.value_or(""))) {}

AgreementItem AgreementItemRow::toItem() const {
  AgreementItem item;
  item.type = type_;
  // After dispose() the buffers are null, and the item then has an empty text and no value.
  item.text = text_ ? text_->get_text().raw() : std::string();
  const std::string value = value_ ? value_->get_text().raw() : std::string();
  if (!value.empty()) item.value = value;
  return item;
}

void AgreementItemRow::dispose() {
  text_.reset();
  value_.reset();
}

}  // namespace app
