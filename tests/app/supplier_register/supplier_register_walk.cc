// The suppliers register walked in the real application against a running backend, a
// picture per step: from the supply hub the register, one supplier beside the list, its
// edit form, an evaluation saved, the new supplier form, one supplier as a page on a
// narrow window, and the directory's overview of a supplier.
#include <gtkmm.h>
#include <router/router.h>
#include <ui/find_widget.h>

#include <iostream>
#include <string>

#include "app/support/app_walk.h"
#include "app/support/demo_start.h"
#include "base/i18n/tr.h"
#include "features/supplier_register/supplier_form_dialog.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"

using namespace std::chrono_literals;

int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = demo::optionOf(options.rest, "--api=", "");
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: supplier_register_walk --api=URL --shots=DIR [--lang=en|fr|ar]\n";
    return 2;
  }
  demo::WalkSession session("org.tolbrenn.SupplierRegisterWalk", TOLBRENN_TEST_BUNDLE_DATA, api, options.language, options.shots,
                            1200, 860);
  app::RuruzIdiApp& root = session.root;
  demo::AppWalk walk(session, options.shots);
  std::cout << std::unitbuf;
  int failures = 0;
  const auto step = [&](bool ok, const std::string& what) {
    std::cout << (ok ? "ok   " : "FAIL ") << what << " (" << walk.path() << ")\n";
    if (!ok) ++failures;
    return ok;
  };
  const auto settle = [] { ui_test::pumpUntil([] { return false; }, 900ms); };
  if (!walk.signIn("admin@demo.test")) return 1;
  root.router().go("/supply");
  step(walk.waitPath("/supply"), "the supply hub");
  step(walk.press("supply-tile-/supply/suppliers") && walk.waitPath("/supply/suppliers"), "the suppliers tile");
  settle();
  walk.shot("suppliers");
  step(walk.press("office-suppliers-row-sup-2"), "a supplier opened beside the list");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("supplier-heading") != nullptr; }, 8s), "its pane");
  settle();
  walk.shot("supplier");
  step(walk.press("office-main-action"), "edit");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("supplier-form") != nullptr; }, 8s), "the form");
  settle();
  walk.shot("supplier-form");
  if (auto* form = walk.shown<app::office::SupplierFormDialog>("supplier-form")) form->close();
  settle();
  step(walk.press("office-action-0"), "evaluate");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("mark-price-1") != nullptr; }, 8s), "the evaluation");
  walk.press("mark-price-4");
  settle();
  walk.shot("evaluation");
  walk.press("save");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("supplier-evaluation") == nullptr; }, 8s), "saved");
  settle();
  walk.shot("evaluated");
  step(walk.press("office-appbar-action-button"), "new supplier");
  settle();
  walk.shot("supplier-new");
  if (auto* form = walk.shown<app::office::SupplierFormDialog>("supplier-form")) form->close();
  settle();
  // a narrow window opens the supplier as a page
  session.window.resize(560, 860);
  settle();
  step(walk.press("office-suppliers-row-sup-5"), "a supplier opened as a page");
  settle();
  walk.shot("supplier-narrow");
  session.window.resize(1200, 860);
  // the supplier overview of the directory still reads its supplier
  root.router().go("/supply/directory/sup-2");
  settle();
  walk.shot("directory-supplier");
  std::cout << (failures ? "walk failed\n" : "walk done\n");
  return failures ? 1 : 0;
}
