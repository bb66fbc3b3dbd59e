#pragma once

// What the walks of the real application share: the application started against a
// running backend and signed in, where the router is, the widgets that show, presses,
// steps that count their failures, and a picture per step.
#include <engine/plugin_channels.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtkmm.h>
#include <router/router.h>
#include <support/fake_secret_store.h>
#include <ui/app_bar.h>
#include <ui/find_widget.h>
#include <ui/text_field.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/support/demo_start.h"
#include "base/api/api_addresses.h"
#include "base/api/api_provider.h"
#include "base/i18n/initial_language_provider.h"
#include "base/platform/messenger_provider.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"
#include "shell/shell/app_routes.h"

namespace demo {

// Says why the walk cannot go on and gives the exit code of a failed walk.
inline int fail(const std::string& what) {
  std::cerr << "FAIL " << what << "\n";
  return 1;
}

// Visits `widget` and everything inside it, depth first.
inline void collect(Gtk::Widget& widget, const std::function<void(Gtk::Widget&)>& visit) {
  visit(widget);
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
    for (auto* child : container->get_children()) collect(*child, visit);
}

// The value of the argument "<prefix>VALUE" among `rest`, else `fallback`.
inline std::string optionOf(const std::vector<std::string>& rest, const std::string& prefix, std::string fallback) {
  for (const auto& arg : rest)
    if (arg.starts_with(prefix)) return arg.substr(prefix.size());
  return fallback;
}

// The real application for a walk against the server at `api`: registered under
// `applicationId` and dressed as the real one (Start), its secrets in a fake store, the
// route table, the language, and its root shown in a window of `width` × `height`. The
// folder of the pictures is made. Handlers on `messenger` may be set before the walk acts.
class WalkSession {
 public:
  WalkSession(const std::string& applicationId, const std::string& bundleData, const std::string& api,
              const std::string& language, const std::string& shots, int width, int height,
              std::vector<fw::Override> extra = {})
      : start_(applicationId, bundleData), container(overrides(api, language, std::move(extra))), root(container) {
    std::filesystem::create_directories(shots);
    window.set_default_size(width, height);
    window.add(root);
    root.show();
    window.show();
  }

 private:
  Start start_;

 public:
  engine::Messenger messenger;
  testsupport::FakeSecretStore secrets{messenger};
  fw::ProviderContainer container;
  Gtk::Window window;
  app::RuruzIdiApp root;

  // Saves a picture of `width` × `height` filled with `rgba` as the PNG `path`, which the
  // file chooser gives from now on; gives `path`.
  std::string chooseFilled(const std::string& path, int width, int height, std::uint32_t rgba) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    gdk_pixbuf_fill(pixbuf, rgba);
    gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr);
    g_object_unref(pixbuf);
    messenger.setMethodHandler(
        engine::channels::kFileChooser,
        [path](const std::string&, const nlohmann::json&, engine::MethodReply reply) { reply.success(path); });
    return path;
  }

 private:
  std::vector<fw::Override> overrides(const std::string& api, const std::string& language,
                                      std::vector<fw::Override> extra) {
    std::vector<fw::Override> all{app::messengerProvider.overrideWithValue(&messenger), app::appRouteTableOverride(),
                                  app::apiAddressesProvider.overrideWithValue(app::ApiAddresses(api)),
                                  app::initialLanguageProvider.overrideWithValue(language)};
    for (auto& more : extra) all.push_back(std::move(more));
    return all;
  }
};

class AppWalk {
 public:
  AppWalk(app::RuruzIdiApp& root, Gtk::Window& window, std::string shots)
      : root_(root), window_(window), shots_(std::move(shots)) {}
  explicit AppWalk(WalkSession& session, std::string shots) : AppWalk(session.root, session.window, std::move(shots)) {}

  std::string path() { return root_.router().location().path(); }
  bool waitPath(const std::string& wanted, std::chrono::milliseconds limit = std::chrono::seconds(8)) {
    return ui_test::pumpUntil([&] { return path() == wanted; }, limit);
  }
  // The widget of that name (under `under`, else anywhere) when it shows.
  template <class T = Gtk::Widget>
  T* shown(const std::string& name, Gtk::Widget* under = nullptr) {
    auto* widget = fw::ui::findWidgetAs<T>(under ? *under : static_cast<Gtk::Widget&>(root_), name);
    return widget && widget->get_mapped() ? widget : nullptr;
  }
  // The first widget that shows (under `under`, else anywhere) whose name `matches`.
  template <class T = Gtk::Widget>
  T* shownWhere(const std::function<bool(const std::string&)>& matches, Gtk::Widget* under = nullptr) {
    T* found = nullptr;
    collect(under ? *under : static_cast<Gtk::Widget&>(root_), [&](Gtk::Widget& widget) {
      if (found || !widget.get_mapped() || !matches(widget.get_name().raw())) return;
      found = dynamic_cast<T*>(&widget);
    });
    return found;
  }
  // The widget of that name once it shows, waiting up to 10 s; none when it does not.
  template <class T = Gtk::Widget>
  T* wait(const std::string& name, Gtk::Widget* under = nullptr) {
    ui_test::pumpUntil([&] { return shown<T>(name, under) != nullptr; }, std::chrono::seconds(10));
    return shown<T>(name, under);
  }
  // The same for a widget the walk cannot go on without: a failed step, said, when it
  // does not show.
  template <class T = Gtk::Widget>
  T* need(const std::string& name, Gtk::Widget* under = nullptr) {
    T* found = wait<T>(name, under);
    if (!found) step(false, name + " did not show");
    return found;
  }
  // The names of the widgets that show whose names start with `prefix`, in order.
  std::vector<std::string> namesShown(const std::string& prefix) {
    std::vector<std::string> names;
    collect(root_, [&](Gtk::Widget& widget) {
      const std::string name = widget.get_name();
      if (name.starts_with(prefix) && widget.get_mapped()) names.push_back(name);
    });
    return names;
  }
  // The name of the top page: the last mapped widget named "...-screen", "?" when none.
  std::string pageName() {
    std::string found;
    collect(root_, [&](Gtk::Widget& widget) {
      const std::string name = widget.get_name();
      if (widget.get_mapped() && name.ends_with("-screen")) found = name;
    });
    return found.empty() ? "?" : found;
  }
  // The back button of the top page's bar (an AppBar's "<bar>-back"): the last one that
  // shows and can be pressed, other than `except`; none when the page offers none.
  Gtk::Button* backButton(const std::string& except = "") {
    Gtk::Button* back = nullptr;
    collect(root_, [&](Gtk::Widget& widget) {
      if (!widget.get_mapped() || !widget.is_sensitive()) return;
      const std::string name = widget.get_name();
      if (!name.ends_with("-back") || name == except || !inAppBar(widget)) return;
      if (auto* button = dynamic_cast<Gtk::Button*>(&widget)) back = button;
    });
    return back;
  }
  // Presses `widget` as the display server would: a primary-button press and release at
  // its middle, sent to the window that takes its input (its own, or the input-only one
  // a button or an event box keeps), so that they travel through the window's handlers
  // first. A row of a list is activated; a button whose window cannot be found is
  // clicked. False when the widget takes no press.
  static bool pressAsUser(Gtk::Widget& widget) {
    if (GdkWindow* input = inputWindow(widget)) {
      const double x = widget.get_allocated_width() / 2.0, y = widget.get_allocated_height() / 2.0;
      bool clicked = false;
      sigc::connection seen;
      if (auto* button = dynamic_cast<Gtk::Button*>(&widget))
        seen = button->signal_clicked().connect([&clicked] { clicked = true; });
      ui_test::click(input, x, y);
      if (!seen.connected()) return true;
      seen.disconnect();
      if (clicked) return true;
    }
    if (auto* row = dynamic_cast<Gtk::ListBoxRow*>(&widget)) return row->activate(), true;
    if (auto* button = dynamic_cast<Gtk::Button*>(&widget)) return button->clicked(), true;
    return false;
  }
  // Clicks the button of that name once it shows.
  bool press(const std::string& name, Gtk::Widget* under = nullptr) {
    if (!ui_test::pumpUntil([&] { return shown<Gtk::Button>(name, under) != nullptr; }, std::chrono::seconds(8)))
      return false;
    shown<Gtk::Button>(name, under)->clicked();
    return true;
  }
  // Types `text` into the entry of that name once it shows; a failed step when it does not.
  bool type(const std::string& name, const std::string& text, Gtk::Widget* under = nullptr) {
    auto* entry = need<Gtk::Entry>(name, under);
    if (entry) entry->set_text(text);
    return entry != nullptr;
  }
  // Writes `text` into the text field of that name once it shows; a failed step when it
  // does not.
  bool typeInto(const std::string& name, const std::string& text) {
    auto* field = need<fw::ui::TextField>(name);
    if (field) field->setText(text);
    return field != nullptr;
  }
  // The text of the label of that name while it shows, else "".
  std::string label(const std::string& name) {
    auto* found = shown<Gtk::Label>(name);
    return found ? found->get_text().raw() : std::string();
  }
  // Signs in through the sign-in screen as `email`; true once the window has left the
  // sign-in and splash screens and settled. False, said, when the screen does not come
  // or the sign-in does not lead on.
  bool signIn(const std::string& email, const std::string& password = "demo-password") {
    if (!step(waitPath("/login", std::chrono::seconds(15)), "the sign-in screen")) return false;
    if (!type("login-email-entry", email) || !type("login-password-entry", password)) return false;
    if (!step(press("login-submit"), "the sign-in button")) return false;
    if (!step(ui_test::pumpUntil([&] { return path() != "/login" && path() != "/splash"; }, std::chrono::seconds(20)),
              "signed in as " + email))
      return false;
    ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(1500));
    return true;
  }
  // The text of the snack bar while one shows, else "".
  std::string snack() {
    auto& bar = root_.windowHost().snackBars();
    return bar.showing() ? bar.text().raw() : "";
  }
  // Waits up to 10 s for the snack bar to say `text`.
  bool says(const std::string& text) {
    return ui_test::pumpUntil([&] { return snack() == text; }, std::chrono::seconds(10));
  }
  // Says "ok" or "FAIL", `what` and where the walk is; a failure counts.
  bool step(bool ok, const std::string& what) {
    std::cout << (ok ? "ok   " : "FAIL ") << what << " (" << path() << ")" << std::endl;
    failures_ += ok ? 0 : 1;
    return ok;
  }
  int failures() const { return failures_; }
  // Lets the window settle and saves it as DIR/NN-name.png; prints and gives NN.
  std::string shot(const std::string& name) {
    ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(600));
    const std::string number = (number_ < 10 ? "0" : "") + std::to_string(number_);
    ++number_;
    ui_test::savePng(window_, shots_ + "/" + number + "-" + name + ".png");
    const std::string says = snack();
    std::cout << number << " " << name << " at " << path() << (says.empty() ? "" : ", says: " + says) << std::endl;
    return number;
  }

 protected:
  // The window that takes `widget`'s presses: its own, else the child window of its
  // parent's that belongs to it (a button's or an invisible event box's input window).
  static GdkWindow* inputWindow(Gtk::Widget& widget) {
    auto window = widget.get_window();
    if (!window) return nullptr;
    if (widget.get_has_window()) return window->gobj();
    for (GList* child = gdk_window_peek_children(window->gobj()); child; child = child->next) {
      gpointer owner = nullptr;
      gdk_window_get_user_data(GDK_WINDOW(child->data), &owner);
      if (owner == widget.gobj() && gdk_window_is_visible(GDK_WINDOW(child->data))) return GDK_WINDOW(child->data);
    }
    return nullptr;
  }
  static bool inAppBar(Gtk::Widget& widget) {
    for (Gtk::Widget* above = widget.get_parent(); above; above = above->get_parent())
      if (dynamic_cast<fw::ui::AppBar*>(above)) return true;
    return false;
  }

  app::RuruzIdiApp& root_;

 private:
  Gtk::Window& window_;
  std::string shots_;
  int number_ = 0;
  int failures_ = 0;
};

}  // namespace demo
