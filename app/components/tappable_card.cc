/*
 * Draws the card's frame once, in the constructor, and leaves its contents to `build`, which runs
 * through `ref_`: it reads the language, empties the column and has the subclass's `fill` add the
 * lines again.
 */
#include "components/tappable_card.h"

#include <ui/release_child.h>

#include <utility>

#include "base/i18n/locale_provider.h"
#include "components/fixed_style.h"

namespace app {

TappableCard::TappableCard(fw::ProviderContainer& container, const std::string& name, std::function<void()> onTap,
                           TappableCardLook look)
    : container_(container), column_(Gtk::ORIENTATION_VERTICAL, look.spacing), ref_(container, [this] { build(); }) {
  set_name(name);
  set_relief(Gtk::RELIEF_NONE);
  applyFixedStyle(
      *this, "* { background-color: #1E293B; background-image: none; border-radius: " + std::to_string(look.radius) +
                 "px; padding: " + std::to_string(look.padding) + "px; border: none; }");
  add(column_);
  signal_clicked().connect([onTap = std::move(onTap)] {
    if (onTap) onTap();
  });
}

void TappableCard::build() {
  const std::string language = ref_.watch(localeProvider);
  fw::ui::releaseChildren(column_);
  fill(column_, language);
  // GTK 3 widgets start hidden, so lines that `fill` has just added would not appear without this.
  column_.show_all();
}

}  // namespace app
