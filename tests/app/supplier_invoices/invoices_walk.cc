// The supplier invoices walked in the real application against a running backend, a
// picture per step: from the supply hub the register, the overdue ones only, stepping
// through them with Alt+↓, an invoice recorded and found selected, then a narrow window
// where an invoice opens as a page of its own.
#include <gdk/gdkkeysyms.h>
#include <gtkmm.h>
#include <router/router.h>
#include <support/fake_secret_store.h>
#include <ui/find_widget.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "app/support/app_walk.h"
#include "app/support/demo_start.h"
#include "base/api/api_addresses.h"
#include "base/api/api_provider.h"
#include "base/i18n/initial_language_provider.h"
#include "base/platform/messenger_provider.h"
#include "components/office/office_shortcuts.h"
#include "features/supplier_invoices/invoice_form_dialog.h"
#include "features/supplier_invoices/invoices_screen.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"
#include "shell/shell/app_routes.h"

using namespace std::chrono_literals;

int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  std::string api;
  for (const auto& arg : options.rest)
    if (arg.starts_with("--api=")) api = arg.substr(6);
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: invoices_walk --api=URL --shots=DIR [--lang=en|fr|ar]\n";
    return 2;
  }
  auto application = Gtk::Application::create("org.tolbrenn.InvoicesWalk", Gio::APPLICATION_NON_UNIQUE);
  application->register_application();
  try {
    fw::ui::loadBundledFonts(TOLBRENN_TEST_BUNDLE_DATA);
  } catch (const fw::ui::UiError& error) {
    std::cerr << "fonts: " << error.what() << "\n";
  }
  std::filesystem::create_directories(options.shots);
  engine::Messenger messenger;
  testsupport::FakeSecretStore secrets{messenger};
  fw::ProviderContainer container({app::messengerProvider.overrideWithValue(&messenger), app::appRouteTableOverride(),
                                   app::apiAddressesProvider.overrideWithValue(app::ApiAddresses(api)),
                                   app::initialLanguageProvider.overrideWithValue(options.language)});
  Gtk::Window window;
  window.set_default_size(1200, 860);
  app::RuruzIdiApp root(container);
  window.add(root);
  root.show();
  window.show();
  demo::AppWalk walk(root, window, options.shots);
  std::cout << std::unitbuf;
  int failures = 0;
  const auto step = [&](bool ok, const std::string& what) {
    std::cout << (ok ? "ok   " : "FAIL ") << what << " (" << walk.path() << ")\n";
    if (!ok) ++failures;
    return ok;
  };
  const auto settle = [] { ui_test::pumpUntil([] { return false; }, 700ms); };

  if (!step(walk.waitPath("/login", 15s), "the sign-in screen")) return 1;
  walk.shown<Gtk::Entry>("login-email-entry")->set_text("admin@demo.test");
  walk.shown<Gtk::Entry>("login-password-entry")->set_text("demo-password");
  walk.press("login-submit");
  if (!step(ui_test::pumpUntil([&] { return walk.path() != "/login" && walk.path() != "/splash"; }, 20s), "signed in"))
    return 1;
  ui_test::pumpUntil([] { return false; }, 1500ms);
  root.router().go("/supply");
  step(walk.waitPath("/supply"), "the supply hub");
  step(walk.press("supply-tile-/supply/invoices") && walk.waitPath("/supply/invoices"), "the invoices tile");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("office-invoices-rows") != nullptr; }, 8s), "the rows");
  settle();
  walk.shot("invoices");
  auto* screen = walk.shown<app::office::OfficeInvoicesScreen>("office-invoices");
  if (!step(screen != nullptr, "the register")) return 1;
  if (auto* chip = walk.shown<Gtk::ToggleButton>("office-invoices-overdue")) chip->set_active(true);
  step(!screen->shownIds().empty(), "overdue invoices only");
  settle();
  walk.shot("overdue");
  screen->shortcuts().press(GDK_KEY_Down, Gdk::MOD1_MASK);
  screen->shortcuts().press(GDK_KEY_Down, Gdk::MOD1_MASK);
  step(screen->selected().has_value(), "Alt+Down selects");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("invoice-heading") != nullptr; }, 8s), "its pane");
  settle();
  walk.shot("stepped");
  if (auto* chip = walk.shown<Gtk::ToggleButton>("office-invoices-overdue")) chip->set_active(false);
  step(walk.press("office-appbar-action-button"), "record an invoice");
  step(ui_test::pumpUntil([&] {
         auto* form = walk.shown<app::office::InvoiceFormDialog>("invoice-form");
         return form && form->listsLoaded();
       }, 8s),
       "the form");
  if (auto* form = walk.shown<app::office::InvoiceFormDialog>("invoice-form")) {
    form->chooseSupplier("sup-4");
    form->number().entry().set_text("LS-2025-131");
    form->amountHt().entry().set_text("42 000");
    settle();
    walk.shot("invoice-form");
    form->save();
  }
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("invoice-form") == nullptr; }, 8s), "saved");
  step(ui_test::pumpUntil([&] { return screen->selected() && screen->selected()->rfind("inv-new-", 0) == 0; }, 8s),
       "the new invoice selected");
  settle();
  walk.shot("recorded");

  window.resize(800, 860);
  settle();
  walk.shot("narrow");
  step(walk.press("office-invoices-row-inv-2"), "an invoice tapped on a narrow window");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("office-detail-bar") != nullptr; }, 8s),
       "its own page");
  settle();
  walk.shot("invoice-page");
  std::cout << (failures ? "walk failed\n" : "walk done\n");
  return failures ? 1 : 0;
}
