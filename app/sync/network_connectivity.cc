/*
 * Turns GLib's network monitor into offline reports: the callback gets the current state once
 * before the call returns, then changes alone, because a repeated state is dropped. The signal
 * handler and the first report share that remembered state.
 */
#include "sync/network_connectivity.h"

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
    // Stored before the callback runs, so a report made from inside it is compared with the new
    // state.
    last = offline;
    onReport(offline);
  }
};

}  // namespace

fw::Subscription networkConnectivityReports(std::function<void(bool offline)> onReport) {
  Glib::RefPtr<Gio::NetworkMonitor> monitor = Gio::NetworkMonitor::get_default();
  if (!monitor) throw std::runtime_error("no network monitor");
  auto reports = std::make_shared<Reports>(Reports{std::move(onReport), std::nullopt});
  // Connected before the first read, so that no change falls between the two.
  sigc::connection changed =
      monitor->signal_network_changed().connect([reports](bool available) { reports->report(!available); });
  reports->report(!monitor->get_network_available());
  return fw::Subscription([monitor, changed]() mutable { changed.disconnect(); });
}

}  // namespace app
