// The offline round trip walked as a user would, in the dark theme, with a picture after
// every step:
//   sync_demo [--lang=en|fr|ar] --shots=DIR
// Two vehicles are edited while the server is stopped; the server comes back, takes one
// change and refuses the other as a conflict; the banner opens the synchronisation
// screen, where the conflict is answered with "keep mine"; back on the list there is no
// banner and no badge. Exits non-zero, naming the step, when a step does not come about.
#include <gtkmm.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/support/demo_start.h"
#include "app/sync_ui/bare_router.h"
#include "app/sync_ui/sync_ui_rig.h"
#include "components/locale_direction.h"
#include "data/sync/local_store.h"
#include "data/sync/sync_engine.h"
#include "framework/ui/ui_test_support.h"
#include "features/sync/conflict_card.h"
#include "components/pending_badge.h"
#include "features/sync/sync_banner.h"
#include "features/sync/sync_screen.h"

using namespace syncui;

namespace {

using demo::Options;

struct Vehicle {
  const char* id;
  const char* serverName;
  std::int64_t version;
  const char* editedName;
};

constexpr Vehicle kVehicles[] = {
    {"v1", "Renault Master 12", 3, "Renault Master 12 — Oran depot"},
    {"v2", "Iveco Daily 7", 1, "Iveco Daily 7 — spare"},
    {"v3", "Isuzu NPR 4", 2, nullptr},
};

// A list of vehicle rows as a feature screen lays them out: the name, and the pending
// badge beside it.
class VehicleRows : public Gtk::Box {
 public:
  explicit VehicleRows(SyncUiRig& rig) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), rig_(rig) {
    set_margin_start(24);
    set_margin_end(24);
    set_margin_top(16);
    for (const auto& vehicle : kVehicles) {
      auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
      line->set_margin_top(10);
      line->set_margin_bottom(10);
      auto* name = Gtk::make_managed<Gtk::Label>();
      name->set_xalign(0.0f);
      line->pack_start(*name, Gtk::PACK_SHRINK);
      line->pack_start(*Gtk::make_managed<app::PendingBadge>(rig.container(), "vehicles", vehicle.id), Gtk::PACK_SHRINK);
      pack_start(*line, Gtk::PACK_SHRINK);
      pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
      names_.push_back(name);
    }
    show_all();
  }

  // Reads every row's name from the store again, as the list does after each change.
  void refresh() {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      const auto row = rig_.row("vehicles", kVehicles[i].id);
      const bool named = row && row->data.contains("name") && row->data.at("name").is_string();
      names_[i]->set_text(named ? row->data.at("name").get<std::string>() : std::string("?"));
    }
  }

 private:
  SyncUiRig& rig_;
  std::vector<Gtk::Label*> names_;
};

// The window: the banner above whatever page the router is on, as in the shell.
class DemoWindow : public Gtk::Box {
 public:
  explicit DemoWindow(SyncUiRig& rig) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), rig_(rig), banner_(rig.container()), rows_(rig) {
    pages_.add(rows_, "/home");
    pack_start(banner_, Gtk::PACK_SHRINK);
    pack_start(pages_, Gtk::PACK_EXPAND_WIDGET);
    banner_.show();
    pages_.show_all();
  }

  VehicleRows& rows() { return rows_; }
  app::SyncScreen* screen() { return screen_; }

  // Puts up the page of the router's location; the synchronisation screen is built when
  // it is opened, so that it sees a stack to go back to.
  void followRouter() {
    const std::string path = rig_.location();
    if (path == app::SyncBanner::kRoute && !screen_) {
      screen_ = Gtk::make_managed<app::SyncScreen>(rig_.container(), rig_.router());
      pages_.add(*screen_, path);
      screen_->show();
    }
    if (path != app::SyncBanner::kRoute && screen_) {
      pages_.remove(*screen_);
      screen_ = nullptr;
    }
    if (path == "/home") rows_.refresh();
    pages_.set_visible_child(path);
  }

 private:
  SyncUiRig& rig_;
  app::SyncBanner banner_;
  Gtk::Stack pages_;
  VehicleRows rows_;
  app::SyncScreen* screen_ = nullptr;
};

std::string bannerText(SyncUiRig& rig) {
  return rig.shows("sync-banner") ? rig.text("sync-banner-text") : std::string("<no banner>");
}

class Walk {
 public:
  Walk(SyncUiRig& rig, DemoWindow& window, std::string shots)
      : rig_(rig), window_(window), shots_(std::move(shots)) {}

  template <class P>
  void expect(const char* step, P predicate, std::chrono::milliseconds limit = 15s) {
    if (!SyncUiRig::until(predicate, limit)) throw std::runtime_error(std::string(step) + " did not come about");
  }

  void shot(const std::string& name) {
    // The banner's change of colour fades; the picture shows where it ends.
    const auto start = std::chrono::steady_clock::now();
    SyncUiRig::until([start] { return std::chrono::steady_clock::now() - start > 400ms; }, 1s);
    SyncUiRig::settle();
    // Lays out what the last step changed before painting it.
    rig_.window().check_resize();
    const std::string path = shots_ + "/" + name + ".png";
    ui_test::savePng(rig_.window(), path);
    std::cout << name << ": banner \"" << bannerText(rig_) << "\"\n";
  }

  void offlineEdits() {
    rig_.takeServerDown();
    for (const auto& vehicle : kVehicles) {
      if (!vehicle.editedName) continue;
      fw::runSync(rig_.engine()->writer().update(Json{{"name", vehicle.editedName}}, std::string("/vehicles/") + vehicle.id,
                                                 vehicle.id, "vehicles"));
      rig_.store()->wrote("vehicles");
    }
    window_.rows().refresh();
    expect("the two pending badges", [&] { return rig_.shows("pending-vehicles-v1") && rig_.shows("pending-vehicles-v2"); });
    expect("the offline banner", [&] {
      const auto status = rig_.engine()->status().state();
      return status.offline && !status.syncing && status.pending == 2 && rig_.shows("sync-banner");
    });
    shot("1-offline-edits");
  }

  void serverBack() {
    rig_.bringServerUp();
    rig_.syncNow();
    expect("one conflict to review", [&] {
      const auto status = rig_.engine()->status().state();
      return status.conflicts == 1 && !status.syncing && !rig_.shows("pending-vehicles-v2");
    });
    window_.rows().refresh();
    shot("2-server-back");
  }

  void openScreen() {
    rig_.find<Gtk::Button>("sync-banner").clicked();
    expect("the route of the synchronisation screen", [&] { return rig_.location() == app::SyncBanner::kRoute; });
    window_.followRouter();
    expect("the conflict card", [&] { return window_.screen()->cards().size() == 1u; });
    shot("3-sync-screen");
  }

  void keepMine() {
    const auto id = std::to_string(window_.screen()->cards().at(0)->conflict().id);
    rig_.find<Gtk::Button>("keep-mine-" + id).clicked();
    expect("no conflict left", [&] { return window_.screen()->cards().empty(); });
    expect("nothing left to send", [&] {
      const auto status = rig_.engine()->status().state();
      return status.pending == 0 && status.conflicts == 0 && !status.syncing && !rig_.shows("sync-banner");
    });
    shot("4-conflict-answered");
  }

  // The home tab, as the user would tap it: the screen was opened on a branch of its own,
  // so it has no back arrow here.
  void backToList() {
    goTo(rig_.router(), "/home");
    expect("the list again", [&] { return rig_.location() == "/home"; });
    window_.followRouter();
    expect("no badge", [&] { return !rig_.shows("pending-vehicles-v1") && !rig_.shows("pending-vehicles-v2"); });
    shot("5-back-to-list");
  }

 private:
  SyncUiRig& rig_;
  DemoWindow& window_;
  std::string shots_;
};

void serve(SyncUiRig& rig) {
  for (const auto& vehicle : kVehicles)
    rig.putServerRow("vehicles", vehicle.id, Json{{"name", vehicle.serverName}}, vehicle.version);
  rig.on("PATCH", "/vehicles/v1",
         testsupport::LoopbackServer::sequence(
             {LoopbackReply::json(
                  409, R"({"error":"version_conflict","current":{"id":"v1","name":"Renault Master 12 — Blida","version":4}})"),
              LoopbackReply::json(200, R"({"id":"v1","name":"Renault Master 12 — Oran depot","version":5})")}));
  rig.on("PATCH", "/vehicles/v2", LoopbackReply::json(200, R"({"id":"v2","name":"Iveco Daily 7 — spare","version":2})"));
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = demo::parseOptions(argc, argv);
  if (options.shots.empty()) {
    std::cerr << "usage: sync_demo [--lang=en|fr|ar] --shots=DIR\n";
    return 2;
  }
  std::filesystem::create_directories(options.shots);
  demo::Start start("org.tolbrenn.SyncDemo", TOLBRENN_TEST_BUNDLE_DATA);
  try {
    SyncUiRig rig(SyncUiRig::SignIn::fixed, options.language);
    app::LocaleDirection direction(rig.container());
    serve(rig);
    DemoWindow content(rig);
    rig.window().set_default_size(1366, 820);
    rig.window().set_decorated(false);
    rig.show(content);
    content.rows().refresh();
    Walk walk(rig, content, options.shots);
    walk.offlineEdits();
    walk.serverBack();
    walk.openScreen();
    walk.keepMine();
    walk.backToList();
  } catch (const std::exception& e) {
    std::cerr << "sync demo: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
