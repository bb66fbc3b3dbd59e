#pragma once

#include <gtkmm/box.h>

#include <optional>
#include <string>
#include <vector>

#include "components/office/office_list_frame.h"
#include "data/office/office_records.h"

namespace app::office {

// The first character a reader sees in `name` (a grapheme, by Pango's cursor positions),
// upper-cased; "?" for an empty name.
std::string supplierInitial(const std::string& name);

// The labels of the category codes ("offSupCat_" + code, the code itself without a text),
// joined by ", ".
std::string supplierCategoryLabels(const std::string& language, const std::vector<std::string>& categories);

// The code, the phone and the category labels that are there, joined by " · ".
std::string supplierSubtitle(const std::string& language, const Supplier& supplier);

// A rating with one decimal in the language's way ("4.0", "3,8" in French).
std::string ratingText(double rating, std::string_view language);

// An amber star and the rating with one decimal, in bold. Widget names: supplier-rating,
// supplier-rating-text.
class SupplierRating : public Gtk::Box {
 public:
  SupplierRating(double rating, std::string_view language);
};

// A supplier as a row of the register: searched on its name, code, tax id, phone, contact
// and e-mail; its status set holds "active" or "inactive" and "all", its category set its
// codes. The row: the avatar with the initial (teal, grey when inactive), the name (grey
// when inactive), the subtitle on one line and the rating when rated. Widget names:
// supplier-avatar, supplier-name, supplier-subtitle.
OfficeListRow supplierListRow(const Supplier& supplier, const std::string& language);

}  // namespace app::office
