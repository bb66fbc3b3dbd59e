/*
 * Makes the bar, colours it, then fills its slots from the parts; an avatar, action or bottom that
 * is null is left out.
 */
#include "components/ops_app_bar.h"

#include <ui/find_widget.h>

#include "components/fixed_style.h"
#include "components/ops_palette.h"

namespace app {

fw::ui::AppBar& opsAppBar(const std::string& key, const Glib::ustring& title, const OpsAppBarParts& parts) {
  auto& bar = *Gtk::make_managed<fw::ui::AppBar>(key, title, parts.backTooltip);
  const std::string white = OpsPalette::title.css();
  applyFixedStyle(bar, "* { background-color: " + OpsPalette::appBar.css() + "; color: " + white + "; }");
  // The bar's own label and back button are found by name, so key "jobs" looks for "jobs-title"
  // and "jobs-back"; one that is not found stays unstyled.
  if (auto* label = fw::ui::findWidgetAs<Gtk::Label>(bar, key + "-title")) {
    applyFixedStyle(*label, "* { color: " + white + "; }");
    label->set_lines(1);
    label->set_single_line_mode(true);
  }
  if (auto* back = fw::ui::findWidget(bar, key + "-back")) applyFixedStyle(*back, "* { color: " + white + "; }");
  if (parts.avatar) bar.setTitleLeading(*parts.avatar);
  for (auto* action : parts.actions)
    if (action) bar.addAction(*action);
  if (parts.bottom) bar.setBottom(*parts.bottom);
  return bar;
}

}  // namespace app
