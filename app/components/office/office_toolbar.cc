/*
 * Builds the search field, the shortcuts hint and the filter row in the constructor, after which
 * two things stay live: typing calls `onSearchChanged_`, and the width watch calls layOut() to
 * show or hide the hint.
 */
#include "components/office/office_toolbar.h"

#include <ui/lucide.h>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"

namespace app::office {

OfficeToolbar::OfficeToolbar(const std::string& language, const std::string& hintKey,
                             std::function<void(const std::string&)> onSearchChanged,
                             const std::vector<Gtk::Widget*>& filters)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4),
      onSearchChanged_(std::move(onSearchChanged)),
      icon_(fw::ui::lucide::search),
      width_(*this, [this](int width) { layOut(width); }) {
  set_name("office-toolbar");
  set_margin_start(12);
  set_margin_end(12);
  set_margin_top(12);
  set_margin_bottom(4);
  applyFixedStyle(field_, "box { border: 1px solid #C4C7CE; border-radius: 6px; padding: 0 8px; }");
  search_.set_name("office-search");
  search_.set_placeholder_text(tr(hintKey, language));
  search_.set_input_purpose(Gtk::INPUT_PURPOSE_FREE_FORM);
  search_.set_has_frame(false);
  // The signal also fires when code sets the text, so the callback runs then too, not just on
  // typing.
  search_.signal_changed().connect([this] {
    if (onSearchChanged_) onSearchChanged_(search_.get_text());
  });
  field_.pack_start(icon_, Gtk::PACK_SHRINK);
  field_.pack_start(search_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(field_, Gtk::PACK_SHRINK);
  hint_.set_name("office-shortcuts-hint");
  hint_.set_text(tr("offShortcutsHint", language));
  hint_.set_xalign(0);
  hint_.set_line_wrap(true);
  hint_.set_lines(2);
  hint_.set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(hint_, "label { color: #6B7280; font-size: 12px; }");
  // Keeps a show_all() on a parent from revealing the hint in a compact window; layOut() alone
  // decides.
  hint_.set_no_show_all(true);
  pack_start(hint_, Gtk::PACK_SHRINK);
  filters_.set_name("office-filters");
  // The flow box serves only to wrap the filters; with selection on, a click could mark one as
  // selected.
  filters_.set_selection_mode(Gtk::SELECTION_NONE);
  filters_.set_column_spacing(8);
  filters_.set_row_spacing(8);
  filters_.set_margin_top(4);  // 8 below the field with the box's own 4
  filters_.set_homogeneous(false);
  for (Gtk::Widget* filter : filters)
    if (filter) filters_.add(*filter);
  // With no filters the flow box ignores show_all(), including the call below, and stays hidden,
  // so it adds no margin or spacing under the field.
  filters_.set_no_show_all(filters.empty());
  pack_start(filters_, Gtk::PACK_SHRINK);
  field_.show_all();
  filters_.show_all();
  // Settles the hint's first state here; later changes come through the watch's callback.
  layOut(width_.width());
}

void OfficeToolbar::layOut(int width) { hint_.set_visible(!isOfficeCompactWidth(width)); }

}  // namespace app::office
