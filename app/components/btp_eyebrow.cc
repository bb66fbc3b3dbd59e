/*
 * Makes a caption label, with a style sheet for colour and weight and a Pango attribute for the
 * letter spacing.
 */
#include "components/btp_eyebrow.h"

#include <pangomm/attrlist.h>

#include "components/fixed_style.h"
#include "components/theme/kavri_colors.h"

namespace app {

namespace {
constexpr double kLetterSpacingPt = 1.4;
}

BtpEyebrow::BtpEyebrow(const Glib::ustring& text) : Gtk::Label(text.uppercase()) {
  set_name(kKey);
  set_xalign(0);
  Pango::AttrList attributes;
  // PANGO_SCALE is 1024, so 1.4 * 1024 = 1433.6 is cut to 1433.
  auto spacing = Pango::Attribute::create_attr_letter_spacing(static_cast<int>(kLetterSpacingPt * PANGO_SCALE));
  attributes.insert(spacing);
  set_attributes(attributes);
  applyFixedStyle(*this, "* { color: " + KavriColors::accentOrange.css() + "; font-size: 11pt; font-weight: 800; }");
}

}  // namespace app
