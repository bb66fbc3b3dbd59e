#pragma once

#include <async/spawn.h>
#include <gtkmm.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/find_widget.h>
#include <ui/modal_layer.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/concrete_trips/concrete_trips_rig.h"
#include "app/support/label_pages.h"

// A window over a lab widget whose providers read a loopback backend, as the concrete
// trips' rig makes it (the member of "org-1" with the test's rights, the language, no
// offline store), with a router of stand-in pages and the snack bar's text.
namespace labtest {

using fw::Json;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;

class LabRig : public concretetrips::TripsRig {
 public:
  explicit LabRig(std::string language = "en",
                  std::vector<std::string> rights = {"lab.read", "lab.manage", "deliveries.load"})
      : TripsRig(std::move(rights), std::move(language)) {
    router = std::make_unique<fw::Router>(apptest::labelPages({"/home", "/production/quality"}, "/home"));
  }

  std::string snack() { return host.snackBars().showing() ? host.snackBars().text().raw() : ""; }
  // The requests to `path`, in order.
  std::vector<RecordedRequest> sentTo(const std::string& path) const {
    std::vector<RecordedRequest> found;
    for (const auto& r : h.server.requests())
      if (r.path == path) found.push_back(r);
    return found;
  }
  bool idle() {
    return waitFor([] { return fw::detachedTasksRunning() == 0; });
  }
  // Answers `path` with `replies` in turn, the last one again once they are used up.
  void answerInTurn(const std::string& method, const std::string& path, std::vector<LoopbackReply> replies) {
    auto left = std::make_shared<std::vector<LoopbackReply>>(std::move(replies));
    h.server.on(method, path, [left](const RecordedRequest&) {
      LoopbackReply reply = left->front();
      if (left->size() > 1) left->erase(left->begin());
      return reply;
    });
  }

  std::unique_ptr<fw::Router> router;
};

// The names of the widgets directly in `box`, in order.
inline std::vector<std::string> childNames(Gtk::Widget& box) {
  std::vector<std::string> names;
  if (auto* container = dynamic_cast<Gtk::Container*>(&box))
    for (Gtk::Widget* child : container->get_children()) names.push_back(child->get_name());
  return names;
}

}  // namespace labtest
