#pragma once

#include <gtkmm/entrybuffer.h>

#include <optional>
#include <string>

#include "data/calls/agreement_item.h"

namespace app {

// One editable agreed point of the review screen: its type and the texts of its two
// fields, which outlive the cards that show them so that a redrawn list keeps what was
// typed. dispose() releases both.
class AgreementItemRow {
 public:
  explicit AgreementItemRow(const std::string& type, const std::string& text = {},
                            const std::optional<std::string>& value = std::nullopt);
  ~AgreementItemRow() { dispose(); }
  AgreementItemRow(const AgreementItemRow&) = delete;
  AgreementItemRow& operator=(const AgreementItemRow&) = delete;

  const std::string& type() const { return type_; }
  // A type outside the known ones becomes "other".
  void setType(const std::string& type) { type_ = AgreementItem::knownType(type); }
  const Glib::RefPtr<Gtk::EntryBuffer>& text() const { return text_; }
  const Glib::RefPtr<Gtk::EntryBuffer>& value() const { return value_; }

  // The row as typed, untrimmed; an empty value field gives no value.
  AgreementItem toItem() const;
  void dispose();

 private:
  std::string type_;
  Glib::RefPtr<Gtk::EntryBuffer> text_;
  Glib::RefPtr<Gtk::EntryBuffer> value_;
};

}  // namespace app
