#pragma once

#include <gtkmm.h>
#include <router/router.h>
#include <support/loopback_reply.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/support/label_pages.h"
#include "app/support/png_bytes.h"
#include "app/support/supply_backend.h"
#include "components/office/attach_purchase_scan.h"
#include "components/url_opener_provider.h"
#include "data/device/geolocation_backend.h"
#include "data/device/location_service.h"
#include "data/device/location_service_provider.h"
#include "framework/db/temp_dir.h"
#include "framework/ui/page_window.h"

namespace purchasingtest {

// The location service as a test sets it: granting with a fixed position, or refusing.
class LocationStandIn final : public app::GeolocationBackend {
 public:
  explicit LocationStandIn(bool grants) : grants_(grants) {}
  fw::Task<bool> serviceEnabled(fw::Cancellable) override { co_return true; }
  fw::Task<Permission> checkPermission(fw::Cancellable) override {
    co_return grants_ ? Permission::whileInUse : Permission::denied;
  }
  fw::Task<Permission> requestPermission(fw::Cancellable) override {
    co_return grants_ ? Permission::whileInUse : Permission::denied;
  }
  fw::Task<app::GeoPosition> currentPosition(fw::Cancellable) override {
    co_return app::GeoPosition{36.7512345, 3.0412345, 8.0};
  }
  std::optional<app::GeoPosition> lastKnownPosition() const override { return std::nullopt; }

 private:
  bool grants_;
};

// A window over the scripted supply backend with a router of plain pages, the location
// stand-in, a URL opener that records what it is asked, and an image picker that gives a
// small PNG.
class PurchasingRig : public ui_test::PageWindow {
 public:
  explicit PurchasingRig(bool grantsLocation = false, std::string start = "/supply/requests") {
    picture = dir.file("receipt.png");
    std::ofstream(picture, std::ios::binary) << apptest::pngBytes(20, 20, 0x336699FF);
    backend.extraOverrides.push_back(app::locationServiceProvider.overrideWithValue(
        std::make_shared<app::LocationService>(std::make_shared<LocationStandIn>(grantsLocation))));
    backend.extraOverrides.push_back(app::urlOpenerProvider.overrideWithValue(
        app::UrlOpener([this](std::string url) { return opening(this, std::move(url)); })));
    backend.extraOverrides.push_back(app::office::purchaseScanPickerProvider.overrideWithValue(
        app::office::PurchaseScanPicker([this] { return pick(picture); })));
    router = std::make_unique<fw::Router>(
        apptest::labelPages({"/supply/requests", "/supply/requests/:id", "/supply/approvals", "/supply/approvals/:id",
                             "/supply/buy", "/supply/buy/:id", "/supply/serve", "/supply/serve/:id"},
                            std::move(start)));
  }
  ~PurchasingRig() { close(); }

  template <class W>
  W& open(W& widget) {
    return show(widget, 900, 900);
  }

  std::string snack() { return host.snackBars().showing() ? host.snackBars().text().raw() : std::string(); }
  bool snackIsError() { return host.snackBars().showingError(); }

  // The requests sent with `method` to `path`.
  std::vector<testsupport::RecordedRequest> sent(const std::string& method, const std::string& path) {
    std::vector<testsupport::RecordedRequest> found;
    for (const auto& r : backend.server.requests())
      if (r.method == method && r.path == path) found.push_back(r);
    return found;
  }

  void type(const std::string& entry, const std::string& text) {
    auto* field = findAs<Gtk::Entry>(entry);
    if (!field) throw std::runtime_error("no entry " + entry);
    field->set_text(text);
  }

  bool sensitive(const std::string& name) {
    auto* widget = find(name);
    return widget && widget->is_sensitive();
  }

  // Coroutines of their own, with their arguments in their frames: the callers keep no
  // copy of the callable that started them.
  static fw::Task<bool> opening(PurchasingRig* rig, std::string url) {
    rig->opened.push_back(std::move(url));
    co_return rig->opens;
  }
  static fw::Task<std::optional<std::string>> pick(std::string path) { co_return std::optional<std::string>(path); }

  testsupport::TempDir dir;
  std::string picture;
  apptest::SupplyBackend backend;
  std::unique_ptr<fw::Router> router;
  std::vector<std::string> opened;
  bool opens = true;
};

}  // namespace purchasingtest
