// The papers walked as a user would, in the real application against a running backend
// such as the demonstration's (scripts/demo.sh):
//   documents_walk --api=http://127.0.0.1:PORT --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]
//                  [--backend=PATH/demo_backend]
// It signs in, opens the documents screen from the more tab's tile, filters by owner and
// kind, loads a second page, opens a paper's sheet and its scan in the zoom view, adds a
// page from the gallery, records a paper with a photo the server reads, then opens a
// customer's legal dossier from the clients tile. With --backend it starts that backend on
// PORT itself and, after the first synchronisation, stops it: the dossier's papers and the
// documents list again from the offline store, a paper is deleted offline, and once the
// backend is started again the walk waits until the server no longer has that paper. On
// the way it attaches a photo from a vehicle's page and, offline, records a paper without
// a photo, which the server must have once it is back.
// Each step saves DIR/NN-name.png and prints one line; exits 1 when a step did not come.
#include <engine/plugin_channels.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtkmm.h>
#include <router/router.h>
#include <ui/dropdown.h>
#include <ui/find_widget.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <async/spawn.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/support/app_walk.h"
#include "base/api/api_provider.h"
#include "base/i18n/tr.h"
#include "components/more_details.h"
#include "data/crm/client_dossier.h"
#include "data/documents/dio_fleet_document_repository.h"
#include "data/documents/document_failure.h"
#include "data/documents/fleet_document_providers.h"
#include "data/sync/store_start_providers.h"
#include "features/documents/documents_screen.h"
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

// The demonstration backend as a child of the walk, stopped and started again by its id.
class Backend {
 public:
  Backend(std::string path, std::string port) : path_(std::move(path)), port_(std::move(port)) {}
  ~Backend() { stop(); }
  bool start() {
    std::vector<std::string> argv = {path_, port_};
    try {
      Glib::spawn_async("", argv, Glib::SPAWN_DO_NOT_REAP_CHILD, Glib::SlotSpawnChildSetup(), &pid_);
    } catch (const Glib::Error& error) {
      std::cerr << "backend: " << error.what() << "\n";
      return false;
    }
    // Up once it takes a connection.
    return ui_test::pumpUntil(
        [&] {
          const int fd = socket(AF_INET, SOCK_STREAM, 0);
          sockaddr_in address{};
          address.sin_family = AF_INET;
          address.sin_port = htons(static_cast<uint16_t>(std::stoi(port_)));
          address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
          const bool up = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
          close(fd);
          return up;
        },
        15s);
  }
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    Glib::spawn_close_pid(pid_);
    pid_ = 0;
  }

 private:
  std::string path_;
  std::string port_;
  Glib::Pid pid_ = 0;
};

// Whether the server has the paper, asked of the server itself (not of the offline
// store): 1 it has, 0 it refused with a message (its 404), 2 no answer.
fw::Task<void> askServer(std::shared_ptr<const app::FleetDocumentRepository> server, std::string id,
                         std::shared_ptr<int> answer) {
  try {
    fw::Task<app::FleetDocument> getting = server->get(id);
    co_await std::move(getting);
    *answer = 1;
  } catch (const app::DocumentFailure& failure) {
    *answer = failure.message() ? 0 : 2;
  } catch (...) {
    *answer = 2;
  }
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
  const std::string backendPath = demo::optionOf(options.rest, "--backend=", "");
  std::unique_ptr<Backend> backend;
  if (!backendPath.empty()) {
    backend = std::make_unique<Backend>(backendPath, api.substr(api.rfind(':') + 1));
    if (!backend->start()) {
      std::cerr << "FAIL the backend did not start\n";
      return 1;
    }
  }
  // The offline store, as the application keeps it, in the walk's folder.
  std::filesystem::remove_all(options.shots + "/store");
  std::filesystem::create_directories(options.shots + "/store");
  demo::WalkSession session("org.tolbrenn.DocumentsWalk", TOLBRENN_TEST_BUNDLE_DATA, api, options.language,
                            options.shots, 1100, 900,
                            {app::localStoreRootProvider.overrideWithValue(
                                 std::optional<std::string>(options.shots + "/store")),
                             app::localFirstInitialProvider.overrideWithValue(std::optional<bool>(true))});
  fw::ProviderContainer& container = session.container;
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

  // The vehicle page's "Attach a document photo": the camera's photo opens the create
  // sheet of that vehicle, a second photo from the gallery joins it as a page.
  walk.press("ops-sheet-close");
  root.router().push("/vehicles/v3");
  walk.step(walk.press("vehicle-attach-photo") && walk.wait("docs-create-fixed-target"),
            "the vehicle page's photo opens the vehicle's create sheet with it");
  ui_test::pumpUntil([&] { return walk.shown("docs-create-shot-0") != nullptr; }, 5s);
  walk.press("docs-create-gallery");
  walk.step(walk.wait("docs-create-shot-1"), "a second photo joins the first");
  walk.shot("vehicle-photo-sheet");
  walk.press("docs-create-submit");
  walk.step(walk.says(app::tr("docsSaved", language)), "the vehicle's paper is saved with two photos");
  walk.shot("vehicle-photo-saved");
  root.router().pop();  // back from the vehicle's page

  // A customer's legal dossier, which lists its papers through the same service.
  const auto openMoreTile = [&](const std::string& route) {
    walk.press("tab-more");
    ui_test::pumpUntil([&] { return walk.path() == "/more"; }, 8s);
    Gtk::Widget* found = nullptr;
    ui_test::pumpUntil(
        [&] {
          found = walk.find([&](const std::string& n) { return n.rfind("more-", 0) == 0 && n.ends_with(route); });
          return found != nullptr;
        },
        8s);
    if (auto* button = dynamic_cast<Gtk::Button*>(found)) button->clicked();
    return ui_test::pumpUntil([&] { return walk.path() == route; }, 8s);
  };
  const auto closeSheets = [&] {
    while (auto* layer = root.windowHost().topModal()) layer->close();
    ui_test::pumpUntil([] { return false; }, 300ms);
  };
  const auto dossierLists = [&] {
    return walk.press("crm-client-cust-batimex") && walk.wait("crm-dossier-papers") &&
           walk.wait("crm-paper-open-identification_fiscale") && walk.wait("crm-paper-open-bon_commande");
  };
  walk.step(openMoreTile("/more/clients"), "the clients tile opens the clients");
  walk.step(dossierLists(), "the customer's dossier lists its papers from the server");
  walk.shot("client-dossier");
  closeSheets();
  if (!backend) {
    std::cout << (walk.failures() ? "FAIL " : "ok   ") << walk.failures() << " steps failed\n";
    return walk.failures() ? 1 : 0;
  }

  // The server goes away after the first synchronisation.
  backend->stop();
  container.invalidate(app::clientPapersProvider);
  walk.step(dossierLists(), "offline, the dossier lists its papers from the store");
  walk.shot("client-dossier-offline");
  closeSheets();
  walk.step(openMoreTile("/more/documents"), "offline, the papers open");
  auto* screen = dynamic_cast<app::DocumentsScreen*>(walk.shown("documents-screen"));
  bool pulled = false;
  if (screen)
    fw::spawn(
        [](fw::Task<void> pulling, bool* done) -> fw::Task<void> {
          co_await std::move(pulling);
          *done = true;
        }(app::DocumentsScreen::refresh(screen, screen->request()), &pulled),
        "walk: ");
  walk.step(ui_test::pumpUntil([&] { return pulled && cardCount(walk, root) == 200; }, 20s),
            "offline, a pull lists page 1 from the store");
  walk.shot("documents-offline");
  // The last card of the page, one of the papers the backend starts with (a paper made
  // during the walk would be unknown to a restarted backend anyway).
  Gtk::Button* last = nullptr;
  collect(root, [&](Gtk::Widget& widget) {
    if (widget.get_mapped() && widget.get_name().raw().rfind("doc-card-", 0) == 0)
      if (auto* button = dynamic_cast<Gtk::Button*>(&widget)) last = button;
  });
  const std::string deleted = last ? last->get_name().raw().substr(std::string("doc-card-").size()) : "";
  std::cout << "     deleting " << deleted << "\n";
  if (last) last->clicked();
  walk.press("doc-sheet-delete");
  walk.shot("delete-offline-question");
  walk.press("confirm");
  walk.step(walk.says(app::tr("docsDeleted", language)), "offline, the paper is deleted");
  walk.step(!deleted.empty() && ui_test::pumpUntil([&] { return walk.shown("doc-card-" + deleted) == nullptr; }, 5s),
            "and its row leaves the list at once");
  walk.shot("deleted-offline");
  // A paper without a photo, recorded offline.
  walk.press("docs-add");
  Gtk::ComboBoxText* owners = nullptr;
  ui_test::pumpUntil(
      [&] { return (owners = dynamic_cast<Gtk::ComboBoxText*>(walk.shown("docs-target-vehicle-combo"))) != nullptr; },
      8s);
  if (owners) owners->set_active_id("v2");
  if (auto* details = dynamic_cast<app::MoreDetails*>(walk.shown("docs-create-details")); details && !details->open())
    details->toggle();
  walk.wait("docs-create-storage");
  if (auto* storage = dynamic_cast<Gtk::Entry*>(walk.shown("docs-create-storage"))) storage->set_text("DOSSIER-OFF-1");
  walk.shot("create-offline");
  walk.press("docs-create-submit");
  walk.step(walk.says(app::tr("docsSaved", language)), "offline, a paper without a photo is saved");
  std::string created;
  ui_test::pumpUntil(
      [&] {
        for (const auto& paper : container.read(app::fleetDocumentsProvider(app::DocumentRequest{
                                                    std::string("o-demo"), app::DocumentQuery{}}))
                                     .valueOrNull()
                                     .value_or(std::vector<app::FleetDocument>{}))
          if (paper.storageKey == "DOSSIER-OFF-1") created = paper.id;
        return !created.empty();
      },
      10s);
  walk.step(!created.empty(), "and it lists at once");
  walk.shot("created-offline");

  // The server comes back: the queued delete and create reach it.
  walk.step(backend->start(), "the backend is back");
  const auto server = std::make_shared<const app::DioFleetDocumentRepository>(container.read(app::apiProvider));
  // Asks the server every 2 s, up to 3 minutes, until it answers `wanted` (1 has, 0 has not).
  const auto serverAnswers = [&](const std::string& id, int wanted) {
    if (id.empty()) return false;
    auto answer = std::make_shared<int>(-1);  // -1 to ask, -2 asked; shared with a pending question
    return ui_test::pumpUntil(
        [&] {
          if (*answer == wanted) return true;
          if (*answer == -1) {
            *answer = -2;
            fw::spawn(askServer(server, id, answer), "walk: ");
          } else if (*answer != -2) {
            ui_test::pumpUntil([] { return false; }, 2s);
            *answer = -1;
          }
          return false;
        },
        180s);
  };
  walk.step(serverAnswers(deleted, 0), "the server no longer has the paper deleted offline");
  const bool arrived = serverAnswers(created, 1);
  walk.step(arrived, "the server has the paper recorded offline");
  walk.shot("back-online");
  std::cout << (walk.failures() ? "FAIL " : "ok   ") << walk.failures() << " steps failed\n";
  return walk.failures() ? 1 : 0;
}
