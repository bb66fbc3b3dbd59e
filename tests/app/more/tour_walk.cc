// The administrator's tour of the plan, its orders, their delivery notes and the plant, in the
// real application (its root, route table and screens) against a running backend such as the
// demonstration's (scripts/demo.sh), taken several times:
//   tour_walk --api=http://127.0.0.1:PORT --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar] [--passes=N] [--detail]
// After each pass it comes back to the home tab, lets the window settle and prints the
// process's resident memory, the bytes the allocator holds in use and the widgets alive
// (put in a container since the sign-in and not finalised); with --detail, the widgets
// alive after each day and tab too. A tour that leaves nothing behind shows the same
// figures after its second pass as after its first. Exits 1 when a step did not open.
#include <glib-object.h>
#include <gtkmm.h>
#include <malloc.h>
#include <router/router.h>
#include <support/resident_memory.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "app/support/app_walk.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"

namespace {

using namespace std::chrono_literals;
using testsupport::residentMegabytes;

// The widgets that were ever put in a container and are not finalised yet: each one is
// watched the first time it gets a parent.
class LiveWidgets {
 public:
  LiveWidgets() {
    const guint signal = g_signal_lookup("parent-set", GTK_TYPE_WIDGET);
    g_signal_add_emission_hook(signal, 0, &LiveWidgets::parented, this, nullptr);
  }
  long alive() const { return alive_; }

 private:
  static gboolean parented(GSignalInvocationHint*, guint, const GValue* values, gpointer self) {
    GObject* widget = G_OBJECT(g_value_get_object(&values[0]));
    static const GQuark watched = g_quark_from_static_string("tour-walk-watched");
    if (!g_object_get_qdata(widget, watched)) {
      g_object_set_qdata(widget, watched, self);
      ++static_cast<LiveWidgets*>(self)->alive_;
      g_object_weak_ref(widget, &LiveWidgets::gone, self);
    }
    return TRUE;
  }
  static void gone(gpointer self, GObject*) { --static_cast<LiveWidgets*>(self)->alive_; }
  long alive_ = 0;
};

class TourWalk : public demo::AppWalk {
 public:
  using AppWalk::AppWalk;

  // The ids of the shown widgets named "<prefix><id>" that no other such widget holds (their
  // parts share the prefix), in order and once each.
  std::vector<std::string> idsShown(const std::string& prefix) {
    std::vector<std::string> ids;
    std::set<std::string> seen;
    std::function<void(Gtk::Widget&)> visit = [&](Gtk::Widget& widget) {
      const std::string name = widget.get_name();
      if (widget.get_mapped() && name.rfind(prefix, 0) == 0) {
        const std::string id = name.substr(prefix.size());
        if (!id.empty() && seen.insert(id).second) ids.push_back(id);
        return;
      }
      if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
        for (auto* child : container->get_children()) visit(*child);
    };
    visit(root_);
    return ids;
  }
  bool open(const std::string& route, const std::string& screen) {
    root_.router().go(route);
    return step(waitPath(route) && wait(screen) != nullptr, "opened " + route);
  }
  void settle(std::chrono::milliseconds time) {
    ui_test::pumpUntil([] { return false; }, time);
  }
};

}  // namespace

int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = demo::optionOf(options.rest, "--api=", "");
  const std::string email = demo::optionOf(options.rest, "--email=", "admin@demo.test");
  const int passes = std::stoi(demo::optionOf(options.rest, "--passes=", "2"));
  const bool detail = demo::optionOf(options.rest, "--detail", "-") != "-";
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: tour_walk --api=URL --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar] [--passes=N] [--detail]\n";
    return 2;
  }
  demo::WalkSession session("org.tolbrenn.TourWalk", TOLBRENN_TEST_BUNDLE_DATA, api, options.language, options.shots,
                            1280, 860);
  TourWalk walk(session, options.shots);
  LiveWidgets widgets;
  if (!walk.signIn(email)) return 1;
  walk.settle(3s);
  const auto report = [&](const std::string& when) {
    const struct mallinfo2 heap = mallinfo2();
    std::printf("%s: resident %.1f MB, heap in use %.1f MB, widgets alive %ld\n", when.c_str(), residentMegabytes(),
                static_cast<double>(heap.uordblks + heap.hblkhd) / 1e6, widgets.alive());
    std::fflush(stdout);
  };
  report("signed in");
  for (int pass = 1; pass <= passes; ++pass) {
    if (walk.open("/more/plan", "plan-screen")) {
      walk.settle(1500ms);
      const std::vector<std::string> orders = walk.idsShown("plan-order-");
      walk.step(!orders.empty(), std::to_string(orders.size()) + " orders on the plan");
      if (pass == 1) walk.shot("plan");
      // The next day and back to today's, then the day read again.
      for (const char* button : {"plan-day-forward", "plan-day-back", "plan-refresh"})
        if (walk.press(button)) {
          walk.settle(1000ms);
          if (detail) std::printf("  %s: widgets alive %ld\n", button, widgets.alive());
        }
      for (const auto& order : orders) {
        if (!walk.open("/more/plan/" + order, "order-screen")) continue;
        walk.settle(1500ms);
        if (walk.press("order-refresh")) walk.settle(1500ms);
        for (const auto& trip : walk.idsShown("delivery-card-")) {
          if (!walk.open("/more/plan/trip/" + trip + "/note", "bl-screen")) continue;
          walk.settle(1500ms);
          if (pass == 1) walk.shot("note-" + trip);
        }
      }
    }
    if (walk.open("/production", "planning-home")) {
      for (const char* tab : {"home-tab-plant", "home-tab-clients", "home-tab-board"}) {
        if (!walk.step(walk.press(tab), std::string("the tab ") + tab)) continue;
        walk.settle(1500ms);
        if (detail) std::printf("  %s: widgets alive %ld\n", tab, widgets.alive());
        if (pass == 1) walk.shot(tab);
      }
    }
    walk.open("/home", "home-tab");
    walk.settle(4s);
    report("after pass " + std::to_string(pass));
  }
  std::cout << (walk.failures() ? "FAIL " : "ok   ") << walk.failures() << " steps failed\n";
  return walk.failures() ? 1 : 0;
}
