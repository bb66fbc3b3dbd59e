// The papers sent and reviewed as users would, in the real application against a running
// backend such as the demonstration's (scripts/demo.sh), one role per run:
//   papers_walk --api=http://127.0.0.1:PORT --shots=DIR --step=send|refuse|rescan|accept|check|import [--lang=en|fr|ar]
// "send" (the dispatcher) scans a driving licence from one picture chosen with the file
// chooser and sees it being checked; "refuse" (the administrator) refuses it with a
// reason on the papers review page; "rescan" (the dispatcher) reads the refusal and scans
// again; "accept" (the administrator) accepts the new scan; "check" (the dispatcher) sees
// it accepted; "import" (the administrator) imports five photos of a vehicle's papers
// from its papers card, corrects a number and a day, prepares and confirms (the demo
// loses the first confirmation's answer) and sees them filed. Each step saves DIR/NN-name.png and prints one line; exits 1 when a step
// did not come.
#include <engine/plugin_channels.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtkmm.h>
#include <router/router.h>
#include <ui/find_widget.h>
#include <ui/text_field.h>

#include <iostream>
#include <string>

#include "app/support/app_walk.h"
#include "base/i18n/tr.h"
#include "features/documents/vehicle_paper_import_sheet.h"
#include "features/scanner/document_scanner_screen.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"

namespace {

using namespace std::chrono_literals;

// A light card on a dark desk, its shade told apart by `shade`, so that each scan differs.
std::string drawPicture(const std::string& folder, unsigned shade) {
  const std::string path = folder + "/licence-" + std::to_string(shade) + ".png";
  GdkPixbuf* desk = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 1200, 900);
  gdk_pixbuf_fill(desk, 0x202020FF);
  GdkPixbuf* card = gdk_pixbuf_new_subpixbuf(desk, 200, 150, 800, 560);
  gdk_pixbuf_fill(card, (shade << 24) | (shade << 16) | (shade << 8) | 0xFF);
  g_object_unref(card);
  GdkPixbuf* line = gdk_pixbuf_new_subpixbuf(desk, 260, 220, 400, 40);
  gdk_pixbuf_fill(line, 0x303030FF);
  g_object_unref(line);
  gdk_pixbuf_save(desk, path.c_str(), "png", nullptr, nullptr);
  g_object_unref(desk);
  return path;
}

class PapersWalk : public demo::AppWalk {
 public:
  using AppWalk::AppWalk;

  bool step(const std::string& name, bool ok) {
    std::cout << (ok ? "ok   " : "FAIL ") << name << std::endl;
    shot(name);
    if (!ok) ++failures;
    return ok;
  }
  bool until(const std::function<bool()>& done) { return ui_test::pumpUntil(done, 10s); }
  void scrollTo(const std::string& list, const std::string& name) {
    auto* scroller = shown<Gtk::ScrolledWindow>(list);
    auto* target = shown<Gtk::Widget>(name);
    if (!scroller || !target) return;
    int x = 0, y = 0;
    if (target->translate_coordinates(*scroller->get_child(), 0, 0, x, y))
      scroller->get_vadjustment()->set_value(std::max(0, y - 40));
  }
  // From the profile page: the licence's facts, one picture, the scan sent.
  bool scanLicence(const std::string& lang) {
    if (!press("paper-driving_licence")) return false;
    typeInto("paper-number", "DZ-2024-0077");
    typeInto("paper-category", "C");
    step("licence-facts", press("paper-facts-next"));
    if (!press("camera-files-choose")) return false;
    // The chosen picture reaches the scanner as a frame; capture once it is there.
    auto* scanner = shown<app::DocumentScannerScreen>("scan-screen");
    for (int attempt = 0; scanner && scanner->pages().empty() && attempt < 10; ++attempt) {
      if (!scanner->busy()) scanner->capture();
      ui_test::pumpUntil([&] { return !scanner->pages().empty(); }, 1s);
    }
    step("licence-captured", scanner && scanner->pages().size() == 1);
    press("scan-finish");
    return until([&] { return label("paper-driving_licence-subtitle") == app::tr("paperPending", lang); });
  }
  int failures = 0;
};

}  // namespace

int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = demo::optionOf(options.rest, "--api=", "");
  const std::string which = demo::optionOf(options.rest, "--step=", "");
  if (api.empty() || options.shots.empty() || which.empty()) {
    std::cerr << "usage: papers_walk --api=URL --shots=DIR --step=send|refuse|rescan|accept|check|import [--lang=en|fr|ar]\n";
    return 2;
  }
  const bool staff = which == "refuse" || which == "accept" || which == "import";
  std::vector<std::string> pictures{drawPicture(options.shots, which == "send" ? 0xF0 : 0xE0)};
  if (which == "import")
    for (unsigned shade : {0xD0u, 0xC8u, 0xC0u, 0xB8u}) pictures.push_back(drawPicture(options.shots, shade));
  demo::WalkSession session("org.tolbrenn.PapersWalk", TOLBRENN_TEST_BUNDLE_DATA,
                            api, options.language, options.shots, 1000, 900);
  app::RuruzIdiApp& root = session.root;
  engine::Messenger& messenger = session.messenger;
  messenger.setMethodHandler(engine::channels::kFileChooser,
                             [pictures](const std::string& method, const nlohmann::json&, engine::MethodReply reply) {
                               if (method == "openFiles") reply.success(nlohmann::json(pictures));
                               else reply.success(pictures.front());
                             });
  PapersWalk walk(session, options.shots);
  if (!walk.signIn(staff ? "admin@demo.test" : "dispatch@demo.test")) return 1;
  // The home page settles first; the more tab opens over it.
  ui_test::pumpUntil([] { return false; }, 1500ms);
  if (!walk.press("tab-more") || !walk.waitPath("/more")) {
    std::cerr << "FAIL the more tab did not open: " << walk.path() << "\n";
    return 1;
  }
  const std::string& lang = options.language;
  if (which == "import") {
    root.router().push("/vehicles/v1");
    walk.step("vehicle-opened", walk.press("vehicle-papers-import"));
    auto* sheet = walk.shown<app::VehiclePaperImportSheet>("import-sheet");
    walk.step("photos-picked", walk.press("import-gallery") &&
                                   walk.until([&] { return walk.shown<Gtk::Widget>("import-photo-4") != nullptr; }));
    walk.press("import-analyze");
    walk.step("review", walk.until([&] { return walk.shown<Gtk::Widget>("import-group-g2") != nullptr; }));
    const std::string v = sheet ? std::to_string(sheet->controller().batch()->version) : "0";
    walk.typeInto("import-number-g1-" + v, "CG-16-10000-A");
    walk.typeInto("import-date-g2-false-" + v, "2027-06-30");
    walk.press("import-pairing-g2");
    walk.step("corrected", walk.press("import-prepare") &&
                               walk.until([&] { return walk.shown<Gtk::Widget>("import-confirm") != nullptr; }));
    walk.press("import-confirm");
    walk.step("filed", walk.until([&] { return walk.shown<Gtk::Widget>("import-saved") != nullptr; }));
    walk.press("import-done");
    walk.step("closed", walk.until([&] { return walk.shown<Gtk::Widget>("import-sheet") == nullptr; }));
  } else if (staff) {
    walk.step("review-opened", walk.press("more-tile-/more/papers") && walk.waitPath("/more/papers"));
    // The newest paper of the dispatcher's: the one the previous run sent.
    const std::string id = which == "refuse" ? "pp-5" : "pp-6";
    walk.step("paper-shown", walk.until([&] { return walk.shown<Gtk::Widget>("paper-check-" + id + "-image"); }));
    if (which == "refuse") {
      walk.press("paper-refuse-" + id);
      walk.typeInto("paper-refuse-reason", "The photo is blurred");
      walk.shot("refusal-reason");
      walk.press("paper-refuse-send");
    } else {
      walk.press("paper-accept-" + id);
    }
    walk.step("decided", walk.until([&] { return walk.shown<Gtk::Widget>("paper-check-" + id) == nullptr; }));
  } else {
    walk.step("profile-opened", walk.press("more-profile") && walk.waitPath("/more/profile") &&
                                    walk.until([&] { return walk.shown<Gtk::Widget>("paper-driving_licence"); }));
    walk.scrollTo("profile-security-list", "my-papers");
    walk.shot("papers-card");
    const std::string subtitle = walk.label("paper-driving_licence-subtitle");
    if (which == "send") {
      walk.step("licence-pending", walk.scanLicence(lang));
    } else if (which == "rescan") {
      walk.step("refusal-read", subtitle == app::tr("paperRejected", lang) + ": The photo is blurred");
      walk.step("licence-pending-again", walk.scanLicence(lang));
    } else {
      walk.step("licence-accepted", subtitle == app::tr("paperApproved", lang));
    }
    walk.scrollTo("profile-security-list", "my-papers");
    walk.shot("papers-card-after");
  }
  std::cout << walk.failures << " steps failed\n";
  return walk.failures == 0 ? 0 : 1;
}
