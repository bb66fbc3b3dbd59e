// Every screen of the real application (its root, route table and screens) reached by
// clicks alone, against a running backend such as the demonstration's (scripts/demo.sh):
//   click_walk --api=http://127.0.0.1:PORT --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]
//              [--settle=SECONDS] [--measure=SECONDS] [--only=TEXT,...] [--list]
// It signs in through the sign-in screen, then presses each tab, every tile of the more
// tab and of the supply hub, and on each screen the cards, buttons and inner tabs of the
// table below, the way a user goes (never a route typed), and leaves each page by its
// own back button and each sheet by its own close control. At each screen it lets it
// settle, saves DIR/NN-name.png, measures the idle processor and prints one line:
//   click <cpu %> <wakeups/s> <resident MB> <click path> <screen>
// A screen reached twice is measured once. "--only" keeps the paths of clicks holding one
// of the texts (and what leads to them); "--list" prints what each screen offers to
// press, by name and label. Exits 1 when a click leads nowhere, a screen shows a failure
// that a working backend does not cause, a page offers no way back, or a screen idles at
// 1 % of a core or more.
#include <gtkmm.h>
#include <router/router.h>
#include <ui/modal_layer.h>
#include <ui/state_view.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/support/app_walk.h"
#include "app/support/idle_meter.h"
#include "base/i18n/tr.h"
#include "framework/ui/ui_test_support.h"

namespace {

using namespace std::chrono_literals;
using demo::collect;

// One click from a screen: what is pressed and where it leads.
//   press: a widget's name; "name*" the first shown widget whose name starts so;
//          "#key" the first shown button whose label is the key's translation.
//   leads: the path it opens ("path*" any path starting so, "path?" one more segment);
//          "" another page or a sheet or dialog over this one, whichever comes; "=" an
//          inner tab of the same page; "~" a menu that the next click takes an entry of.
struct Click {
  std::string press;
  std::string leads;
};

// What is pressed on each screen, beyond the tiles of the more tab and the supply hub,
// keyed by the screen's path ("path*" any path starting so). A screen is measured the
// first time it is reached; the first card of a list stands for the others.
const std::vector<std::pair<std::string, std::vector<Click>>>& onward() {
  static const std::vector<std::pair<std::string, std::vector<Click>>> table{
      {"/home", {{"alerts-bell", "/alerts"}, {"home-activity-*", ""}, {"home-papers-to-renew", ""}}},
      {"/alerts", {{"inbox-row-fleet-*", ""}, {"alerts-settings", ""}}},
      {"/map", {{"live-map-tab-list", "="}, {"truck-row-*", "="}}},
      {"/chat", {{"conv-row-*", "/chat/?"}, {"conv-new", ""}}},
      {"/chat/?", {{"conv-call", ""}}},
      {"/more", {{"more-profile", "/more/profile"}}},
      {"/more/users", {{"users-tab-invites", "="}, {"users-tab-requests", "="}}},
      {"/more/new-people", {{"access-request-*", ""}}},
      {"/more/papers/renew", {{"renew-row-vehicle:*", ""}}},
      {"/vehicles", {{"fleet-truck-*", "/vehicles/?"}}},
      {"/vehicles/?",
       {{"vehicle-edit", ""}, {"vehicle-open-file", ""}, {"vehicle-track", ""}, {"vehicle-playback", ""}}},
      {"/more/drivers", {{"driver-d1", "/more/drivers/*"}, {"driver-d1-edit", ""}, {"drivers-add", ""}}},
      {"/more/bases", {{"base-edit-*", ""}, {"bases-add", ""}}},
      {"/more/rendement", {{"rdm-driver-*", ""}}},
      {"/more/infractions", {{"spd-filter-driver", ""}}},
      {"/more/documents", {{"doc-card-*", ""}}},
      {"/more/alerts", {{"alert-card-open-*", ""}}},
      {"/more/devices", {{"device-card-*", ""}}},
      {"/more/installations", {{"installation-card-*", ""}, {"installations-new", ""}}},
      {"/more/plan",
       {{"plan-chip-in_progress", "="},
        {"plan-chip-all", "="},
        {"plan-order-ord-102", "/more/plan/ord-*"},
        {"plan-catalogue", ""}}},
      {"/more/plan/ord-*", {{"delivery-menu", "~"}, {"delivery-menu-note", "/more/plan/trip/*"}}},
      {"/production",
       {{"home-tab-plant", "="},
        {"home-tab-clients", "="},
        {"home-tab-board", "="},
        {"qc-open-quality", ""},
        {"rep-open-driver-performance", ""}}},
      {"/missions", {{"mission-card-*", "/missions/*"}}},
      {"/more/sites", {{"site-card-*", ""}, {"sites-add", ""}}},
      {"/more/lab", {{"qc-sample-*", ""}, {"qc-new-sample", ""}}},
      {"/quality", {{"qm-nc-nc-*", ""}, {"qm-open-complaint", ""}, {"qm-open-report", ""}}},
      {"/supply/invoices", {{"office-invoices-row-*", "="}}},
      {"/supply/receipts", {{"office-receipts-row-*", "="}}},
      {"/supply/orders", {{"office-orders-row-*", "="}}},
      {"/supply/quotes", {{"office-quotes-row-*", "="}}},
      {"/supply/suppliers", {{"office-suppliers-row-*", "="}}},
      {"/supply/approvals", {{"supply-request-open", ""}}},
      {"/supply/requests", {{"supply-request-open", ""}}},
      {"/supply/counts", {{"supply-count-*", ""}, {"supply-counts-new", ""}}},
      {"/supply/receive", {{"supply-expected-po-*", ""}}},
      {"/supply/serve", {{"flow-request-*", ""}}},
      {"/supply/buy", {{"flow-request-*", ""}}},
      {"/supply/stock", {{"stock-it-*", ""}}},
      {"/supply/directory", {{"supplier-sup-*", ""}}},
      {"/more/clients", {{"crm-client-*", ""}}},
      {"/more/inbox", {{"crm-thread-*", ""}}},
      {"/more/leads", {{"crm-lead-card-*", ""}}},
      {"/more/pipeline", {{"crm-deal-card-*", ""}, {"crm-add-deal", ""}}},
      {"/more/quotes", {{"crm-quote-card-*", ""}, {"crm-add-quote", ""}}},
      {"/more/follow-ups", {{"crm-followup-fu-*", ""}}},
      {"/more/profile", {{"paper-driving_licence", ""}, {"pf-password", ""}}},
      // The customer's portal.
      {"/client",
       {{"client-segment-history", "="},
        {"client-segment-active", "="},
        {"client-order-*", "/client/orders/?"},
        {"client-request-order", ""},
        {"client-company-prompt", ""},
        {"client-tab-sites", "="},
        {"client-site-*", ""},
        {"client-new-site", ""},
        {"client-tab-account", "="},
        {"client-my-complaints", ""},
        {"client-settings", ""},
        {"client-security", ""}}},
      {"/client/orders/?",
       {{"client-bl-*", ""}, {"client-track-*", ""}, {"client-media-*", ""}, {"client-order-again", ""}}},
  };
  return table;
}

// Whether `text` is what `pattern` names: itself; with a final "*", any text starting
// so; with a final "?", any text starting so that holds no further "/" (one segment).
bool matches(const std::string& pattern, const std::string& text) {
  const std::string stem = pattern.substr(0, pattern.size() - 1);
  if (pattern.ends_with("*")) return text.starts_with(stem);
  if (pattern.ends_with("?"))
    return text.starts_with(stem) && text.size() > stem.size() && text.find('/', stem.size()) == std::string::npos;
  return pattern == text;
}

// The texts of failures that a working backend never causes: a list or record the server
// does not have, a refusal of the role, an unreachable server, a load that failed.
const std::vector<std::string>& failureKeys() {
  static const std::vector<std::string> keys{
      "errListNotServed", "errNotOnServer",  "errRecordNotFound", "roleLockNoPermission",  "serverUnreachable",
      "authErrOffline",   "authErrServer",   "authErrUnexpected", "supNotDeployed",        "errLoad",
      "clientLoadFailed", "qcLoadFailed",    "myInfoLoadFailed",  "alertsFleetFeedFailed", "hseChecksUnavailable",
      "calListFailed",    "mediaLoadFailed", "agrLoadFailed",     "pfSessionsFailed",      "offSuppliersNotKept"};
  return keys;
}

class ClickWalk : public demo::AppWalk {
 public:
  ClickWalk(demo::WalkSession& session, const std::string& shots, std::string language)
      : AppWalk(session, shots), window_(session.window), language_(std::move(language)) {
    for (const auto& key : failureKeys()) failures_.push_back(app::tr(key, language_));
  }

  // The widget that `press` names on the screen at hand (see Click), waiting up to 8 s.
  Gtk::Widget* target(const std::string& press, Gtk::Widget* under = nullptr) {
    Gtk::Widget* found = nullptr;
    ui_test::pumpUntil([&] { return (found = find(press, under)) != nullptr; }, 8s);
    return found;
  }

  // Presses `widget` as a user would (see pressAsUser); a key touch first, which keeps the
  // session from signing out as idle when the press itself cannot be sent as one.
  bool activate(Gtk::Widget& widget) {
    ui_test::pressKey(window_, GDK_KEY_Shift_L);
    return pressAsUser(widget);
  }

  // Where the walk is: the top page's path, a page put above the routes included.
  std::string where() { return root_.router().stack().top().match.path(); }
  bool waitWhere(const std::string& wanted, std::chrono::milliseconds limit = 8s) {
    return ui_test::pumpUntil([&] { return where() == wanted; }, limit);
  }

  // The modal layers (sheets, dialogs) that show, innermost last.
  std::vector<fw::ui::ModalLayer*> layers() {
    std::vector<fw::ui::ModalLayer*> open;
    collect(root_, [&](Gtk::Widget& widget) {
      if (auto* layer = dynamic_cast<fw::ui::ModalLayer*>(&widget); layer && !layer->closed() && layer->get_mapped())
        open.push_back(layer);
    });
    return open;
  }

  // The failure the screen shows, in its own words; "" when it shows none.
  std::string failureShown() {
    std::string said = snack();
    for (const auto& text : failures_)
      if (!said.empty() && said.find(text) != std::string::npos) return said;
    std::string found;
    collect(root_, [&](Gtk::Widget& widget) {
      if (!found.empty() || !widget.get_mapped()) return;
      if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) {
        const std::string text = label->get_text();
        for (const auto& failure : failures_)
          if (!text.empty() && text.find(failure) != std::string::npos) found = text;
      }
    });
    return found;
  }

  // What the screen offers to press: each named button that shows, with its label.
  void listPresses() {
    collect(root_, [&](Gtk::Widget& widget) {
      if (!widget.get_mapped() || widget.get_name().empty()) return;
      const std::string name = widget.get_name();
      if (name.starts_with("Gtk")) return;
      if (!pressable(widget)) return;
      std::cout << "  press " << name << " \"" << visibleLabel(widget) << "\"" << std::endl;
    });
  }

 private:
  // Whether a user can press `widget`: a button, a row of a list, an event box.
  static bool pressable(Gtk::Widget& widget) {
    return dynamic_cast<Gtk::Button*>(&widget) || dynamic_cast<Gtk::EventBox*>(&widget) ||
           dynamic_cast<Gtk::ListBoxRow*>(&widget);
  }
  Gtk::Widget* find(const std::string& press, Gtk::Widget* under) {
    Gtk::Widget* found = nullptr;
    const std::string text = press.starts_with("#") ? app::tr(press.substr(1), language_) : std::string();
    withMenus(under ? *under : static_cast<Gtk::Widget&>(root_), [&](Gtk::Widget& widget) {
      if (found || !widget.get_mapped() || !widget.is_sensitive() || !pressable(widget)) return;
      if (press.starts_with("#")) {
        if (dynamic_cast<Gtk::Button*>(&widget) && visibleLabel(widget) == text) found = &widget;
      } else if (matches(press, widget.get_name())) {
        found = &widget;
      }
    });
    return found;
  }
  // Visits `widget` and everything inside it, the open menus of its menu buttons too.
  static void withMenus(Gtk::Widget& widget, const std::function<void(Gtk::Widget&)>& visit) {
    collect(widget, [&](Gtk::Widget& inner) {
      visit(inner);
      if (auto* menu = dynamic_cast<Gtk::MenuButton*>(&inner);
          menu && menu->get_popover() && menu->get_popover()->get_mapped())
        collect(*menu->get_popover(), visit);
    });
  }
  // The first text that shows inside `widget`.
  static std::string visibleLabel(Gtk::Widget& widget) {
    std::string text;
    collect(widget, [&](Gtk::Widget& inner) {
      if (auto* label = dynamic_cast<Gtk::Label*>(&inner); text.empty() && label && label->get_mapped())
        text = label->get_text();
    });
    return text;
  }

  Gtk::Window& window_;
  std::string language_;
  std::vector<std::string> failures_;
};

struct Settings {
  std::chrono::milliseconds settle{3000};
  std::chrono::milliseconds measure{5000};
  std::vector<std::string> only;
  bool list = false;
};

// The walk over the screens, depth first from each tab.
class Tour {
 public:
  Tour(ClickWalk& walk, demo::WalkSession& session, Settings settings, std::string email)
      : walk_(walk), session_(session), settings_(std::move(settings)), email_(std::move(email)) {}

  void fromTabs() {
    // A customer signs in to the portal, whose pages hang from its home.
    if (walk_.where().starts_with("/client")) return visit(walk_.where(), "portal");
    for (const auto& [tab, path] : std::vector<std::pair<std::string, std::string>>{
             {"tab-home", "/home"}, {"tab-map", "/map"}, {"tab-chat", "/chat"}, {"tab-more", "/more"}}) {
      if (walk_.step(openTab(tab, path), "the tab " + tab)) visit(path, tab);
    }
  }
  int failures() const { return failures_ + walk_.failures(); }
  int screens() const { return screens_; }
  double highest() const { return highest_; }

 private:
  // Measures the screen at `path` once, then takes each click it offers and comes back.
  void visit(const std::string& path, const std::string& trail) {
    if (!visited_.insert(path).second) return;
    if (wanted(trail)) measure(trail);
    for (const auto& click : clicksAt(path)) {
      const std::string next = trail + " > " + click.press;
      if (!leadsToWanted(next, click)) continue;
      take(path, click, next);
      if (walk_.where() == "/login") signInAgain(path);
    }
  }

  // Presses the tab, then the back buttons of the pages its branch still holds, until
  // the tab's first page shows.
  bool openTab(const std::string& tab, const std::string& path) {
    Gtk::Widget* button = walk_.target(tab);
    if (!button || !walk_.activate(*button)) return false;
    ui_test::pumpUntil([&] { return walk_.where() == path; }, 3s);
    for (int pages = 0; pages < 6 && walk_.where() != path; ++pages) {
      Gtk::Button* back = walk_.backButton();
      if (!back) break;
      const std::string was = walk_.where();
      walk_.activate(*back);
      ui_test::pumpUntil([&] { return walk_.where() != was; }, 5s);
    }
    return walk_.where() == path;
  }

  void take(const std::string& path, const Click& click, const std::string& trail) {
    Gtk::Widget* widget = walk_.target(click.press);
    if (!widget) return fail(trail, "nothing to press");
    const std::size_t layersBefore = walk_.layers().size();
    if (!walk_.activate(*widget)) return fail(trail, "the widget takes no press");
    if (click.leads == "~") return;
    if (click.leads == "=") {
      ui_test::pumpUntil([] { return false; }, 800ms);
      if (walk_.where() != path) return fail(trail, "an inner tab left the page for " + walk_.where());
      if (wanted(trail)) measure(trail);
      return;
    }
    if (click.leads.empty() &&
        !ui_test::pumpUntil([&] { return walk_.where() != path || walk_.layers().size() > layersBefore; }, 10s))
      return fail(trail, "led nowhere: no page and no sheet opened");
    if (walk_.where() == path) return sheet(trail, layersBefore);
    if (!click.leads.empty() && !ui_test::pumpUntil([&] { return matches(click.leads, walk_.where()); }, 10s))
      return fail(trail, "led nowhere (at " + walk_.where() + ")"), recover(path);
    const std::string reached = walk_.where();
    visit(reached, trail);
    back(path, reached, trail);
  }

  // A sheet or dialog opened over the page: measured, then closed by its own control.
  void sheet(const std::string& trail, std::size_t layersBefore) {
    if (!ui_test::pumpUntil([&] { return walk_.layers().size() > layersBefore; }, 8s))
      return fail(trail, "no sheet or dialog opened");
    if (wanted(trail)) measure(trail);
    fw::ui::ModalLayer* layer = walk_.layers().back();
    Gtk::Widget* close = walk_.shownWhere<Gtk::Button>(
        [](const std::string& name) {
          return name.ends_with("-close") || name.ends_with("-cancel") || name.ends_with("-dismiss");
        },
        layer);
    // The close control, held while it may go with its sheet: gone or hidden, it closed it.
    GtkWidget* held = close ? GTK_WIDGET(g_object_ref(close->gobj())) : nullptr;
    if (close)
      walk_.activate(*close);
    else
      ui_test::pressKey(session_.window, GDK_KEY_Escape);
    const bool closed = ui_test::pumpUntil(
        [&] { return walk_.layers().size() <= layersBefore || (held && !gtk_widget_get_mapped(held)); }, 5s);
    if (held) g_object_unref(held);
    if (!closed) {
      fail(trail, close ? "its close control did not close it" : "no close control, and Escape did not close it");
      for (auto* open : walk_.layers()) open->close();
      ui_test::pumpUntil([] { return false; }, 300ms);
    }
  }

  // Leaves the page at `reached` by its own back button, which leads to `path`, or, for
  // a page opened in another tab's branch, to the page above it in that branch.
  void back(const std::string& path, const std::string& reached, const std::string& trail) {
    if (walk_.where() != reached) recover(reached);
    Gtk::Button* button = walk_.backButton();
    if (!button)
      button = walk_.shownWhere<Gtk::Button>([](const std::string& name) { return name.ends_with("-close"); });
    if (!button) return fail(trail, "the page offers no way back"), recover(path);
    walk_.activate(*button);
    ui_test::pumpUntil([&] { return walk_.where() != reached; }, 8s);
    const std::string now = walk_.where();
    if (now == path) return;
    if (reached.starts_with(now + "/")) {
      std::cout << "note " << trail << ": back led to the page above it, " << now << std::endl;
      return recover(path);
    }
    if (rebuilt_.count(reached))
      std::cout << "note " << trail << ": back led to " << now << std::endl;
    else
      fail(trail, "its back button led to " + now);
    recover(path);
  }

  // Puts the walk back on `path` after a failed step, without a click: said. The pages
  // below it are then the router's chain for the path, not those the clicks went through.
  void recover(const std::string& path) {
    rebuilt_.insert(path);
    session_.root.router().go(path);
    walk_.waitWhere(path);
    ui_test::pumpUntil([] { return false; }, 500ms);
    std::cout << "note back on " << path << " by the router, to go on" << std::endl;
  }

  void signInAgain(const std::string& path) {
    std::cout << "note signed out meanwhile; signing in again" << std::endl;
    fail(path, "the session ended during the walk");
    if (walk_.signIn(email_)) recover(path);
  }

  // The clicks the screen at `path` offers: the table's, and the tiles it shows.
  std::vector<Click> clicksAt(const std::string& path) {
    std::vector<Click> clicks;
    const auto tiles = [&](const std::string& prefix) {
      ui_test::pumpUntil([] { return false; }, 1500ms);
      for (const auto& name : walk_.namesShown(prefix + "/")) clicks.push_back({name, name.substr(prefix.size())});
    };
    if (path == "/more") {
      tiles("more-tile-");
      tiles("more-row-");
    }
    if (path == "/supply") tiles("supply-tile-");
    for (const auto& [screen, more] : onward())
      if (matches(screen, path)) clicks.insert(clicks.end(), more.begin(), more.end());
    return clicks;
  }

  bool wanted(const std::string& trail) const {
    return settings_.only.empty() || std::any_of(settings_.only.begin(), settings_.only.end(), [&](const auto& text) {
             return trail.find(text) != std::string::npos;
           });
  }
  // Whether the click leads where "--only" wants to go: its own trail, or a screen below
  // it that the table names.
  bool leadsToWanted(const std::string& trail, const Click& click) const {
    if (wanted(trail) || settings_.only.empty()) return true;
    return std::any_of(onward().begin(), onward().end(), [&](const auto& entry) {
      return matches(entry.first, click.leads) &&
             std::any_of(entry.second.begin(), entry.second.end(),
                         [&](const Click& below) { return wanted(trail + " > " + below.press); });
    });
  }

  void measure(const std::string& trail) {
    demo::idleFor(settings_.settle);
    const std::string failure = walk_.failureShown();
    std::string name = walk_.where().substr(1);
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string shot = walk_.shot(name.empty() ? "root" : name);
    demo::idleFor(1000ms);
    const demo::IdleReading reading = meter_.measure(settings_.measure);
    std::cout << "click " << reading.columns() << " " << trail << " " << walk_.pageName() << std::endl;
    ++screens_;
    highest_ = std::max(highest_, reading.cpuPercent);
    if (!failure.empty()) fail(trail, "shows a failure: " + failure + " (shot " + shot + ")");
    if (reading.cpuPercent >= 1.0) fail(trail, "idles at " + reading.columns().substr(0, 5) + " % of a core");
    if (settings_.list) walk_.listPresses();
  }

  void fail(const std::string& trail, const std::string& why) {
    std::cout << "FAIL " << trail << ": " << why << std::endl;
    ++failures_;
  }

  ClickWalk& walk_;
  demo::WalkSession& session_;
  Settings settings_;
  std::string email_;
  demo::IdleMeter meter_;
  std::set<std::string> visited_;
  std::set<std::string> rebuilt_;  // paths put back by the router after a failed step
  int failures_ = 0;
  int screens_ = 0;
  double highest_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = demo::optionOf(options.rest, "--api=", "");
  const std::string email = demo::optionOf(options.rest, "--email=", "admin@demo.test");
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: click_walk --api=URL --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar] [--settle=S] "
                 "[--measure=S] [--only=TEXT,...] [--list]\n";
    return 2;
  }
  Settings settings;
  const auto seconds = [](const std::string& text) {
    return std::chrono::milliseconds(static_cast<long>(1000 * std::stod(text)));
  };
  settings.settle = seconds(demo::optionOf(options.rest, "--settle=", "3"));
  settings.measure = seconds(demo::optionOf(options.rest, "--measure=", "5"));
  settings.list = demo::optionOf(options.rest, "--list", "-") != "-";
  std::stringstream only(demo::optionOf(options.rest, "--only=", ""));
  for (std::string item; std::getline(only, item, ',');)
    if (!item.empty()) settings.only.push_back(item);

  demo::WalkSession session("org.tolbrenn.ClickWalk", TOLBRENN_TEST_BUNDLE_DATA, api, options.language, options.shots,
                            1280, 860);
  ClickWalk walk(session, options.shots, options.language);
  if (!walk.signIn(email)) return 1;
  Tour tour(walk, session, settings, email);
  tour.fromTabs();
  char summary[160];
  std::snprintf(summary, sizeof summary, "%s: %d screens, %d failures, highest idle %.2f %% of a core",
                options.language.c_str(), tour.screens(), tour.failures(), tour.highest());
  std::cout << summary << std::endl;
  return tour.failures() ? 1 : 0;
}
