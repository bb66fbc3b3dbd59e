#pragma once

#include "ui/filtered_entry.h"

namespace fw::ui {

// NumberField's filter of whole numbers for a plain text field: keeps only the digits 0
// to 9 of an insertion.
Glib::ustring digitsFilter(const Glib::ustring& current, int position, const Glib::ustring& inserted);

}  // namespace fw::ui
