// The vehicle file made of the shared components, in the dark theme, to look at by eye:
//   components_demo [--lang=en|fr|ar] [--sheet] [--seconds=N]
// --sheet opens an operations sheet over it; --seconds quits after that long (for a
// screenshot taken from outside, e.g. `import -window root` under Xvfb).
#include <async/spawn.h>
#include <gtkmm.h>
#include <state/state.h>
#include <ui/window_host.h>

#include <iostream>
#include <string>

#include "app/components/demo_screen.h"
#include "app/support/demo_start.h"
#include "components/locale_direction.h"
#include "components/ops_chip.h"
#include "components/ops_field.h"
#include "components/ops_sheet.h"
#include "components/show_ops_sheet.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/theme/kavri_colors.h"
#include "data/online/online_provider.h"

namespace {

// Beyond the common options: --sheet opens a sheet over the screen, --seconds=N closes
// the window after N seconds.
struct Extras {
  bool sheet = false;
  int seconds = 0;
};

Extras extrasOf(const demo::Options& options) {
  Extras e;
  for (const auto& arg : options.rest) {
    if (arg == "--sheet") e.sheet = true;
    else if (arg.starts_with("--seconds=")) e.seconds = std::stoi(arg.substr(10));
  }
  return e;
}

Gtk::Widget& sheetContent(fw::ProviderContainer& container, const std::string& language) {
  auto* chip = Gtk::make_managed<app::OpsChip>(app::tr("movingChip", language), app::KavriColors::teal);
  auto* plate = Gtk::make_managed<app::OpsField>(app::tr("addrLabel", language), "Route de l’aéroport, Oran");
  auto* none = Gtk::make_managed<app::OpsField>(app::tr("tabChat", language), std::nullopt);
  return *Gtk::make_managed<app::OpsSheet>(container, "Truck 12 · 12345-116-16", std::vector<Gtk::Widget*>{chip, plate, none});
}

fw::Task<void> keepOpen(fw::Task<std::any> closing) { co_await std::move(closing); }

}  // namespace

int main(int argc, char** argv) {
  const demo::Options options = demo::parseOptions(argc, argv);
  const Extras extras = extrasOf(options);
  demo::Start start("org.tolbrenn.ComponentsDemo", TOLBRENN_TEST_BUNDLE_DATA);
  auto& application = start.application;

  fw::ProviderContainer container(
      {app::localeProvider.overrideWithValue(options.language), app::onlineProvider.overrideWithValue(false)});
  app::LocaleDirection direction(container);

  Gtk::Window window;
  window.set_title("Components demo");
  window.set_default_size(460, 900);
  window.set_decorated(false);
  fw::ui::WindowHost host;
  components_demo::DemoScreen screen(container);
  host.setContent(screen);
  window.add(host);
  window.show_all();
  if (extras.sheet) fw::spawn(keepOpen(app::showOpsSheet(screen, sheetContent(container, options.language))), "demo sheet: ");
  if (extras.seconds > 0) Glib::signal_timeout().connect_seconds_once([&] { window.hide(); }, extras.seconds);
  application->run(window);
  return 0;
}
