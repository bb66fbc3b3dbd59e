#pragma once

#include <async/completer.h>
#include <gtkmm.h>
#include <map/lat_lng.h>
#include <state/state.h>
#include <support/loopback_server.h>
#include <ui/window_host.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/map_tiles_provider.h"
#include "components/position_source_provider.h"
#include "components/url_opener_provider.h"
#include "base/i18n/locale_provider.h"
#include "framework/ui/ui_test_support.h"
#include "support/map_test_support.h"

namespace maptest {

// A desktop position as a test scripts it: the permission's answer, the fix (none fails),
// and optionally a gate that holds the permission's answer back until opened.
struct ScriptedPosition {
  bool grant = true;
  std::optional<fw::map::LatLng> position;
  std::shared_ptr<fw::Completer<void>> gate;
  int permissionRequests = 0;
  int positionRequests = 0;
};

inline fw::Task<bool> askPermission(ScriptedPosition* s) {
  ++s->permissionRequests;
  if (s->gate) co_await s->gate->wait();
  co_return s->grant;
}

inline fw::Task<fw::map::LatLng> readPosition(ScriptedPosition* s) {
  ++s->positionRequests;
  if (!s->position) throw std::runtime_error("no fix");
  co_return *s->position;
}

// Opened addresses, with the answer the opener gives.
struct RecordingOpener {
  std::vector<std::string> opened;
  bool answer = true;
  bool fail = false;
};

inline fw::Task<bool> openWith(RecordingOpener* o, std::string url) {
  o->opened.push_back(url);
  if (o->fail) throw std::runtime_error("no browser");
  co_return o->answer;
}

// Tiles of one colour from a loopback server into a temporary cache, a scripted position
// and opener, and the language; then a window with a host for screens and sheets.
class MapHarness {
 public:
  explicit MapHarness(std::string language = "en") : language_(std::move(language)) {
    server.on("GET", "/*", [this](const testsupport::RecordedRequest&) {
      testsupport::LoopbackReply r;
      r.body = map_test::pngTile(tileColor);
      r.contentType = "image/png";
      return r;
    });
  }
  ~MapHarness() {
    window.remove();
    container_.reset();
  }

  fw::ProviderContainer& container() {
    if (!container_) {
      std::vector<fw::Override> overrides{
          app::localeProvider.overrideWith([language = language_](fw::Ref&) { return language; }),
          app::mapTileCacheRootProvider.overrideWithValue(cache.path()),
          app::streetTileHostProvider.overrideWithValue(server.baseUrl()),
          app::satelliteTileHostProvider.overrideWithValue(server.baseUrl()),
          app::urlOpenerProvider.overrideWithValue(
              app::UrlOpener([o = &opener](std::string url) { return openWith(o, std::move(url)); })),
          app::positionSourceProvider.overrideWithValue(app::PositionSource{
              [p = &position] { return askPermission(p); }, [p = &position] { return readPosition(p); }}),
      };
      for (auto& o : extra) overrides.push_back(o);
      container_ = std::make_unique<fw::ProviderContainer>(std::move(overrides));
    }
    return *container_;
  }

  // Shows `content` as the page of a window of the given size, with the keyboard.
  bool show(Gtk::Widget& content, int width = 480, int height = 640) {
    host.setContent(content);
    window.set_default_size(width, height);
    if (!window.get_child()) window.add(host);
    return ui_test::showAndWait(window) && ui_test::pumpUntil([&] { return content.get_allocated_width() > 1; });
  }

  fw::map::Rgba tileColor = fw::map::Rgba::hex(0xC8E6C9);
  testsupport::LoopbackServer server;
  map_test::TempDir cache;
  ScriptedPosition position;
  RecordingOpener opener;
  std::vector<fw::Override> extra;
  Gtk::Window window;
  fw::ui::WindowHost host;

 private:
  std::string language_;
  std::unique_ptr<fw::ProviderContainer> container_;
};

}  // namespace maptest
