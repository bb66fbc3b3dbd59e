#include "components/locale_direction.h"

#include <gtkmm/widget.h>
#include <state/provider_container.h>

#include <optional>
#include <string>

#include "base/i18n/locale_provider.h"

namespace app {

LocaleDirection::LocaleDirection(fw::ProviderContainer& container)
    : subscription_(container.listen(
          localeProvider,
          [](const std::optional<std::string>&, const std::string& language) { apply(language); },
          true)) {}

Gtk::TextDirection LocaleDirection::of(std::string_view language) {
  return language == "ar" ? Gtk::TEXT_DIR_RTL : Gtk::TEXT_DIR_LTR;
}

void LocaleDirection::apply(std::string_view language) { Gtk::Widget::set_default_direction(of(language)); }

}  // namespace app
