#pragma once

#include <async/run_sync.h>
#include <engine/messenger.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>
#include <state/state.h>
#include <support/fake_secret_store.h>
#include <support/loopback_server.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/data/local_store_fixture.h"
#include "data/local/local_row.h"
#include "data/sync/outbox_entry.h"
#include "data/sync/sync_conflict.h"

namespace fw {
class Router;
}
namespace app {
class SyncEngine;
class LocalStore;
}  // namespace app

namespace syncui {

using namespace std::chrono_literals;
using fw::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// The offline store as the application wires it, in a provider container: a real
// encrypted store in a temporary directory, its engine over a scripted loopback backend
// (which can be taken down: every request then hangs until the client gives up, as with a
// stopped server), a secret store served from a map, a router with bare pages, and a
// window with a window host for the widget under test.
class SyncUiRig {
 public:
  enum class SignIn {
    fixed,  // the user is taken as signed in; no authentication involved
    real,   // through the authentication controller against the backend
  };

  explicit SyncUiRig(SignIn signIn = SignIn::fixed, std::string language = "en");
  ~SyncUiRig();
  SyncUiRig(const SyncUiRig&) = delete;
  SyncUiRig& operator=(const SyncUiRig&) = delete;

  fw::ProviderContainer& container() { return *container_; }
  std::shared_ptr<app::SyncEngine> engine();
  std::shared_ptr<app::LocalStore> store();
  fw::Router& router() { return *router_; }
  std::string location() const;
  void setLanguage(const std::string& code);

  // ---- the backend; every route here answers only while the server is up
  void on(const std::string& method, const std::string& path, testsupport::LoopbackHandler handler);
  void on(const std::string& method, const std::string& path, LoopbackReply reply);
  void takeServerDown() { down_ = true; }
  void bringServerUp() { down_ = false; }
  std::size_t count(const std::string& method, const std::string& path) const {
    return server.countOf(method, "/api/v1" + path);
  }

  // ---- the store of the current engine
  void putServerRow(const std::string& scope, const std::string& id, Json data, std::int64_t version);
  std::optional<app::LocalRow> row(const std::string& scope, const std::string& id);
  std::vector<app::OutboxEntry> outbox();
  std::vector<app::SyncConflict> conflicts();
  // A run with every queued write due, driven to its end.
  void syncNow();

  // ---- the window
  void show(Gtk::Widget& widget);
  Gtk::Window& window() { return window_; }
  fw::ui::WindowHost& host() { return host_; }
  template <class T = Gtk::Widget>
  T& find(const std::string& name) {
    auto* widget = fw::ui::findWidgetAs<T>(host_, name);
    if (!widget) throw std::runtime_error("no widget named " + name);
    return *widget;
  }
  bool exists(const std::string& name) { return fw::ui::findWidget(host_, name) != nullptr; }
  // In the window and drawn: it and every parent shown.
  bool shows(const std::string& name) {
    auto* widget = fw::ui::findWidget(host_, name);
    return widget && widget->get_mapped();
  }
  std::string text(const std::string& name) { return find<Gtk::Label>(name).get_text(); }

  template <class P>
  static bool until(P predicate, std::chrono::milliseconds limit = 10s) {
    return fw::runLoopUntil(predicate, limit);
  }
  static void settle();

  store_testing::TempDir dir;
  testsupport::LoopbackServer server;
  engine::Messenger messenger;
  testsupport::FakeSecretStore secrets{messenger};

 private:
  testsupport::LoopbackHandler gated(testsupport::LoopbackHandler handler);

  bool down_ = false;
  std::shared_ptr<fw::Router> router_;
  std::unique_ptr<fw::ProviderContainer> container_;
  Gtk::Window window_;
  fw::ui::WindowHost host_;
};

// The "me" answer of user u-7 with a membership of org-1.
std::string meAnswer();

}  // namespace syncui
