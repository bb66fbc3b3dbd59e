#include "features/sync/network_connectivity.h"

#include <giomm/networkmonitor.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace app {

namespace {

struct Reports {
  std::function<void(bool)> onReport;
  std::optional<bool> last;

  void report(bool offline) {
    if (last == offline) return;
    last = offline;
    onReport(offline);
  }
};

}  // namespace

fw::Subscription networkConnectivityReports(std::function<void(bool offline)> onReport) {
  // GIO keeps the default monitor for the process and lends it without a reference.
  // Gio::NetworkMonitor::get_default() adopts that borrowed pointer as if it were owned, so
  // the last RefPtr to go would free GIO's own monitor and the next caller would get a
  // dangling one. Wrapping with a reference of our own keeps the count right.
  GNetworkMonitor* native = g_network_monitor_get_default();
  if (!native) throw std::runtime_error("no network monitor");
  Glib::RefPtr<Gio::NetworkMonitor> monitor = Glib::wrap(native, true);
  if (!monitor) throw std::runtime_error("no network monitor");
  auto reports = std::make_shared<Reports>(Reports{std::move(onReport), std::nullopt});
  sigc::connection changed =
      monitor->signal_network_changed().connect([reports](bool available) { reports->report(!available); });
  reports->report(!monitor->get_network_available());
  return fw::Subscription([monitor, changed]() mutable { changed.disconnect(); });
}

}  // namespace app
