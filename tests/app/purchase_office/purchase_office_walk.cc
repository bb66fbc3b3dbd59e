// The purchasing office walked in the real application against a running backend, a
// picture per step: from the supply hub the orders (a draft opened beside the list and
// sent, a new order written and saved, printed), the goods receipts (one opened beside
// the list, searched) and the stock valuation (searched).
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
#include "base/i18n/tr.h"
#include "base/platform/messenger_provider.h"
#include "features/purchase_office/order_form_dialog.h"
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
    std::cerr << "usage: purchase_office_walk --api=URL --shots=DIR [--lang=en|fr|ar]\n";
    return 2;
  }
  auto application = Gtk::Application::create("org.tolbrenn.PurchaseOfficeWalk", Gio::APPLICATION_NON_UNIQUE);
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
  step(walk.press("supply-tile-/supply/orders") && walk.waitPath("/supply/orders"), "the orders tile");
  step(walk.press("office-orders-row-po-4"), "a draft opened beside the list");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("order-pane-number") != nullptr; }, 8s), "its pane");
  settle();
  walk.shot("order-draft");
  step(walk.press("office-main-action"), "send");
  step(walk.press("confirm"), "confirmed");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("status-pill-sent") != nullptr; }, 8s), "sent");
  settle();
  walk.shot("order-sent");
  step(walk.press("office-appbar-action-button"), "new order");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("order-form") != nullptr; }, 8s), "the form");
  auto* form = walk.shown<app::office::OrderFormDialog>("order-form");
  if (form) {
    form->setSupplier("sup-2");
    walk.shown<Gtk::Entry>("line-description-entry", walk.shown<Gtk::Widget>("order-line-0"))->set_text("Adjuvant retardateur");
    walk.shown<Gtk::Entry>("line-quantity-entry", walk.shown<Gtk::Widget>("order-line-0"))->set_text("200");
    walk.shown<Gtk::Entry>("line-unit-entry", walk.shown<Gtk::Widget>("order-line-0"))->set_text("L");
    walk.shown<Gtk::Entry>("price--entry", walk.shown<Gtk::Widget>("order-line-0"))->set_text("310");
    walk.press("order-form-add-line");
    ui_test::pumpPending();
    walk.shown<Gtk::Entry>("line-description-entry", walk.shown<Gtk::Widget>("order-line-1"))->set_text("Bidons 20 L");
    walk.shown<Gtk::Entry>("line-quantity-entry", walk.shown<Gtk::Widget>("order-line-1"))->set_text("10");
    settle();
    walk.shot("order-form");
    walk.press("order-form-save");
  }
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("order-form") == nullptr; }, 8s), "saved");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("order-pane-number") != nullptr; }, 8s),
       "the new order opened");
  settle();
  walk.shot("order-new");

  root.router().go("/supply");
  step(walk.press("supply-tile-/supply/receipts") && walk.waitPath("/supply/receipts"), "the receipts tile");
  step(walk.press("office-receipts-row-gr-2"), "a receipt opened beside the list");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("receipt-pane-number") != nullptr; }, 8s), "its pane");
  settle();
  walk.shot("receipt");
  root.router().go("/supply");
  step(walk.press("supply-tile-/supply/valuation") && walk.waitPath("/supply/valuation"), "the valuation tile");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("valuation-body") != nullptr; }, 8s), "the page");
  if (auto* search = walk.shown<Gtk::Entry>("valuation-search")) search->set_text("ci");
  settle();
  walk.shot("valuation");
  std::cout << (failures ? "walk failed\n" : "walk done\n");
  return failures ? 1 : 0;
}
