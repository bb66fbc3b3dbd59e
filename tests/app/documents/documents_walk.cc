// The papers walked as a user would, in the real application against a running backend
// such as the demonstration's (scripts/demo.sh):
//   documents_walk --api=http://127.0.0.1:PORT --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]
// It signs in, opens the documents screen from the more tab's tile, filters by owner and
// kind, loads a second page, opens a paper's sheet and its scan in the zoom view, adds a
// page from the gallery, then records a paper with a photo the server reads. Each step
// saves DIR/NN-name.png and prints one line; exits 1 when a step did not come.
#include <engine/plugin_channels.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtkmm.h>
#include <router/router.h>
#include <ui/dropdown.h>
#include <ui/find_widget.h>

#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/support/app_walk.h"
#include "base/i18n/tr.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"

namespace {

using namespace std::chrono_literals;

using demo::collect;

class Walk : public demo::AppWalk {
 public:
  using AppWalk::AppWalk;

  // The first mapped widget whose name passes `test`.
  Gtk::Widget* find(const std::function<bool(const std::string&)>& test) { return shownWhere(test); }
};

int cardCount(Walk& walk, app::RuruzIdiApp& root) {
  int count = 0;
  collect(root, [&](Gtk::Widget& widget) {
    if (widget.get_mapped() && widget.get_name().raw().rfind("doc-card-", 0) == 0 &&
        dynamic_cast<Gtk::Button*>(&widget))
      ++count;
  });
  (void)walk;
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = demo::optionOf(options.rest, "--api=", "");
  const std::string email = demo::optionOf(options.rest, "--email=", "admin@demo.test");
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: documents_walk --api=URL --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]\n";
    return 2;
  }
  demo::WalkSession session("org.tolbrenn.DocumentsWalk", TOLBRENN_TEST_BUNDLE_DATA,
                            api, options.language, options.shots, 1100, 900);
  app::RuruzIdiApp& root = session.root;
  engine::Messenger& messenger = session.messenger;
  Walk walk(session, options.shots);
  // The photo the user chooses: a paper-white picture with a dark band.
  const std::string picture = options.shots + "/chosen.png";
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 2400, 1600);
  gdk_pixbuf_fill(pixbuf, 0xF4F1E8FF);
  GdkPixbuf* band = gdk_pixbuf_new_subpixbuf(pixbuf, 0, 0, 2400, 300);
  gdk_pixbuf_fill(band, 0x1E3A8AFF);
  g_object_unref(band);
  gdk_pixbuf_save(pixbuf, picture.c_str(), "png", nullptr, nullptr);
  g_object_unref(pixbuf);
  messenger.setMethodHandler(engine::channels::kFileChooser,
                             [picture](const std::string& method, const nlohmann::json&, engine::MethodReply reply) {
                               if (method == "openFiles")
                                 reply.success(nlohmann::json::array({picture}));
                               else
                                 reply.success(picture);
                             });
  const std::string language = options.language;

  if (!walk.signIn(email)) return 1;
  ui_test::pumpUntil([] { return false; }, 3s);  // the organisations and the first synchronisation settle
  walk.step(walk.press("tab-more") && ui_test::pumpUntil([&] { return walk.path() == "/more"; }, 8s),
            "the more tab opens");
  Gtk::Widget* tile = nullptr;
  ui_test::pumpUntil(
      [&] {
        tile = walk.find([](const std::string& n) { return n.rfind("more-", 0) == 0 && n.ends_with("/more/documents"); });
        return tile != nullptr;
      },
      8s);
  if (auto* button = dynamic_cast<Gtk::Button*>(tile)) button->clicked();
  walk.step(ui_test::pumpUntil([&] { return walk.path() == "/more/documents"; }, 8s), "the more tab's tile opens the papers");
  walk.step(ui_test::pumpUntil([&] { return cardCount(walk, root) == 200; }, 20s), "page 1 shows 200 papers");

  walk.shot("documents");
  walk.press("load-more");
  walk.step(ui_test::pumpUntil([&] { return cardCount(walk, root) > 200; }, 20s), "a second page loads");
  walk.shot("second-page");
  walk.press("docs-owner-vehicle");
  auto* kinds = dynamic_cast<Gtk::ComboBoxText*>(
      walk.find([](const std::string& n) { return n.rfind("docs-paper-filter-", 0) == 0 && n.ends_with("-combo"); }));
  if (kinds) kinds->set_active_id("registration");
  walk.step(ui_test::pumpUntil([&] { return cardCount(walk, root) == 30; }, 20s), "vehicle registrations: 30 papers");
  walk.shot("vehicle-registrations");
  // A stored scan with its back page.
  Gtk::Widget* card = walk.find([](const std::string& n) { return n.rfind("doc-card-", 0) == 0; });
  if (auto* button = dynamic_cast<Gtk::Button*>(card)) button->clicked();
  walk.step(walk.wait("doc-sheet-open"), "the paper's sheet opens");
  walk.step(walk.wait("docs-page-add-gallery"), "its pages section shows");
  walk.shot("paper-sheet");
  walk.press("doc-sheet-open");
  walk.step(walk.wait("zoom-view-image"), "the scan opens in the zoom view");
  walk.shot("zoom");
  walk.press("zoom-view-close");
  walk.press("docs-page-add-gallery");
  ui_test::pumpUntil([&] { return walk.find([](const std::string& n) { return n.rfind("docs-page-side-", 0) == 0 && n.find("-tap") == std::string::npos; }) != nullptr; }, 5s);
  walk.shot("page-added");
  walk.press("ops-sheet-close");
  ui_test::pumpUntil([&] { return walk.shown("doc-sheet") == nullptr; }, 5s);
  // A paper with the reference filter: an outside web address.
  walk.press("docs-show-all");
  // A new paper from a photo that the server reads.
  walk.press("docs-add");
  walk.step(walk.wait("docs-create-sheet"), "the create sheet opens");
  auto* vehicles = dynamic_cast<Gtk::ComboBoxText*>(walk.shown("docs-target-vehicle-combo"));
  ui_test::pumpUntil([&] { return (vehicles = dynamic_cast<Gtk::ComboBoxText*>(walk.shown("docs-target-vehicle-combo"))) != nullptr; }, 8s);
  if (vehicles) vehicles->set_active_id("v3");
  walk.shot("create-sheet");
  walk.press("docs-create-gallery");
  walk.step(ui_test::pumpUntil(
                [&] {
                  auto* issued = dynamic_cast<Gtk::Label*>(walk.shown("docs-create-issued-value"));
                  return issued && issued->get_text().raw().find(':') != std::string::npos;
                },
                10s),
            "the photo's reading fills the days");
  walk.shot("create-read");
  walk.press("docs-create-submit");
  walk.step(walk.says(app::tr("docsSaved", language)), "the paper is saved");
  walk.shot("saved");
  std::cout << (walk.failures() ? "FAIL " : "ok   ") << walk.failures() << " steps failed\n";
  return walk.failures() ? 1 : 0;
}
