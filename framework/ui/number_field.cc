/*
 * Narrows a text field to numbers by filtering each insertion before it lands. The filter set in
 * the constructor passes the insertion through keep, lets refusalOf compare what was typed with
 * what survived, and hands the verdict to tell, which shows or clears the error. keep and
 * refusalOf are static and touch no field state.
 */
#include "ui/number_field.h"

#include <utility>

#include "text/typed_decimal.h"

namespace fw::ui {
namespace {

bool isSeparator(gunichar c) { return c == '.' || c == ','; }

bool hasSeparator(const Glib::ustring& text) {
  for (gunichar c : text)
    if (isSeparator(c)) return true;
  return false;
}

}  // namespace

NumberField::NumberField(const std::string& key, const Glib::ustring& label, bool decimals, bool negative)
    : TextField(key, label) {
  entry().set_input_purpose(decimals ? Gtk::INPUT_PURPOSE_NUMBER : Gtk::INPUT_PURPOSE_DIGITS);
  entry().setFilter(
      [this, decimals, negative](const Glib::ustring& current, int position, const Glib::ustring& inserted) {
        Glib::ustring kept = keep(current, position, inserted, decimals, negative);
        tell(refusalOf(inserted, kept, negative));
        return kept;
      });
}

void NumberField::setRefusalTexts(Glib::ustring notANumber, Glib::ustring notNegative) {
  notANumberText_ = std::move(notANumber);
  notNegativeText_ = std::move(notNegative);
}

// A dropped "-" outranks other dropped characters: with negatives off, "-a" gives negative, not
// notANumber. With negatives on, a misplaced "-" counts as notANumber.
NumberField::Refusal NumberField::refusalOf(const Glib::ustring& inserted, const Glib::ustring& kept, bool negative) {
  if (kept == inserted) return Refusal::none;
  if (!negative && inserted.find('-') != Glib::ustring::npos) return Refusal::negative;
  return Refusal::notANumber;
}

// A refusal whose text is empty changes nothing, so an earlier message stays until an insertion is
// kept whole.
void NumberField::tell(Refusal refusal) {
  const Glib::ustring& said = refusal == Refusal::negative     ? notNegativeText_
                              : refusal == Refusal::notANumber ? notANumberText_
                                                               : Glib::ustring();
  if (!said.empty()) {
    setError(said);
    refusalShown_ = true;
  } else if (refusal == Refusal::none && refusalShown_) {
    // Only the refusal's own line goes: an error the form set stays.
    refusalShown_ = false;
    clearError();
  }
}

Glib::ustring NumberField::keep(const Glib::ustring& current, int position, const Glib::ustring& inserted,
                                bool decimals, bool negative) {
  // Seeded from the text already there, then updated in the loop, so one paste can't bring a
  // second separator: ",5.0" put at the end of "12" keeps ",50".
  bool separator = hasSeparator(current);
  const bool minusTaken = !current.empty() && current[0] == '-';
  if (minusTaken && position == 0) return {};  // nothing goes before the sign
  Glib::ustring kept;
  for (gunichar c : inserted) {
    if (c >= '0' && c <= '9')
      kept += c;
    else if (decimals && isSeparator(c) && !separator) {
      kept += c;
      // Testing kept rather than the index in inserted lets a sign follow dropped characters: "
      // -5" at position 0 keeps "-5".
      separator = true;
    } else if (negative && c == '-' && position == 0 && kept.empty() && !minusTaken)
      kept += c;
  }
  return kept;
}

std::optional<double> NumberField::value() const { return typedDecimal(text().raw()); }

}  // namespace fw::ui
