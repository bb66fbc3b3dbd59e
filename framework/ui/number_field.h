#pragma once

#include <optional>
#include <string>

#include "ui/text_field.h"

namespace fw::ui {

// A text field that accepts only a decimal number: digits, one decimal separator ("." or
// ",", as people type either) when decimals are allowed, and a leading "-" when negative
// numbers are. Once given the texts of its refusals, it says beside the input why a typed
// character was left out (not a number, or a sign where no negative number goes), until the
// next insertion that is kept whole.
class NumberField : public TextField {
 public:
  // Why an insertion was not kept whole.
  enum class Refusal { none, notANumber, negative };

  NumberField(const std::string& key, const Glib::ustring& label, bool decimals = true, bool negative = false);

  // The errors shown for each refusal; empty texts (the default) leave refusals unsaid.
  void setRefusalTexts(Glib::ustring notANumber, Glib::ustring notNegative);

  // The number typed, read without the process's locale; none when empty or incomplete.
  std::optional<double> value() const;

  // What the filter keeps of `inserted` when put into `current` at `position`.
  static Glib::ustring keep(const Glib::ustring& current, int position, const Glib::ustring& inserted, bool decimals,
                            bool negative);
  // Why the filter kept only `kept` of `inserted`: a dropped "-" where negative numbers
  // are not allowed is Refusal::negative, any other dropped character notANumber.
  static Refusal refusalOf(const Glib::ustring& inserted, const Glib::ustring& kept, bool negative);

 private:
  void tell(Refusal refusal);

  Glib::ustring notANumberText_;
  Glib::ustring notNegativeText_;
  bool refusalShown_ = false;
};

}  // namespace fw::ui
