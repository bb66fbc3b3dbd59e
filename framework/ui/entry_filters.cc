/*
 * Turns NumberField::keep into an entry filter by passing false for its last two flags.
 */
#include "ui/entry_filters.h"

#include "ui/number_field.h"

namespace fw::ui {

Glib::ustring digitsFilter(const Glib::ustring& current, int position, const Glib::ustring& inserted) {
  return NumberField::keep(current, position, inserted, false, false);
}

}  // namespace fw::ui
