// The chat walked as a user would, in the real application (its root, route table and
// screens) against a running backend such as the demonstration's (scripts/demo.sh):
//   chat_walk --api=http://127.0.0.1:PORT --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]
// It signs in, reads the unread total on the chat tab, opens the conversations, one
// thread, sends a text there, comes back, starts a direct conversation from the sheet and
// lands on its thread. Each step saves DIR/NN-name.png and prints one line. Exits 1 when a
// step did not come about.
#include <engine/plugin_channels.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtkmm.h>
#include <router/router.h>
#include <support/fake_secret_store.h>
#include <ui/badge.h>
#include <ui/find_widget.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/support/demo_start.h"
#include "base/api/api_addresses.h"
#include "base/api/api_provider.h"
#include "base/i18n/initial_language_provider.h"
#include "base/platform/messenger_provider.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"
#include "shell/shell/app_routes.h"

namespace {

using namespace std::chrono_literals;

class ChatWalk {
 public:
  ChatWalk(app::RuruzIdiApp& root, Gtk::Window& window, std::string shots)
      : root_(root), window_(window), shots_(std::move(shots)) {}

  std::string path() { return root_.router().location().path(); }
  bool waitPath(const std::function<bool(const std::string&)>& wanted, std::chrono::milliseconds limit = 10s) {
    return ui_test::pumpUntil([&] { return wanted(path()); }, limit);
  }
  template <class T = Gtk::Widget>
  T* shown(const std::string& name) {
    auto* widget = fw::ui::findWidgetAs<T>(root_, name);
    return widget && widget->get_mapped() ? widget : nullptr;
  }
  bool press(const std::string& name) {
    if (!ui_test::pumpUntil([&] { return shown<Gtk::Button>(name) != nullptr; }, 10s)) return false;
    shown<Gtk::Button>(name)->clicked();
    return true;
  }
  void shot(const std::string& name) {
    ui_test::pumpUntil([] { return false; }, 700ms);
    const std::string number = (number_ < 10 ? "0" : "") + std::to_string(number_);
    ++number_;
    ui_test::savePng(window_, shots_ + "/" + number + "-" + name + ".png");
    std::cout << "shot " << number << "-" << name << " at " << path() << "\n";
  }

 private:
  app::RuruzIdiApp& root_;
  Gtk::Window& window_;
  std::string shots_;
  int number_ = 0;
};

std::string optionOf(const std::vector<std::string>& rest, const std::string& prefix, std::string fallback) {
  for (const auto& arg : rest)
    if (arg.starts_with(prefix)) return arg.substr(prefix.size());
  return fallback;
}

int fail(const std::string& what, ChatWalk& walk) {
  std::cerr << "FAIL " << what << " (at " << walk.path() << ")\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = optionOf(options.rest, "--api=", "");
  const std::string email = optionOf(options.rest, "--email=", "dispatch@demo.test");
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: chat_walk --api=URL --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]\n";
    return 2;
  }
  auto application = Gtk::Application::create("org.tolbrenn.ChatWalk", Gio::APPLICATION_NON_UNIQUE);
  application->register_application();
  try {
    fw::ui::loadBundledFonts(TOLBRENN_TEST_BUNDLE_DATA);
  } catch (const fw::ui::UiError& error) {
    std::cerr << "fonts: " << error.what() << "\n";
  }
  std::filesystem::create_directories(options.shots);
  engine::Messenger messenger;
  testsupport::FakeSecretStore secrets{messenger};
  fw::ProviderContainer container({app::messengerProvider.overrideWithValue(&messenger), app::appRouteTableOverride(),
                                   app::apiAddressesProvider.overrideWithValue(app::ApiAddresses(api)),
                                   app::initialLanguageProvider.overrideWithValue(options.language)});
  Gtk::Window window;
  window.set_default_size(1200, 860);
  app::RuruzIdiApp root(container);
  window.add(root);
  root.show();
  window.show();
  ChatWalk walk(root, window, options.shots);
  // The picture the user chooses in the file chooser.
  const std::string picture = options.shots + "/chosen.png";
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 1200, 800);
  gdk_pixbuf_fill(pixbuf, 0x2A6FDBFF);
  gdk_pixbuf_save(pixbuf, picture.c_str(), "png", nullptr, nullptr);
  g_object_unref(pixbuf);
  messenger.setMethodHandler(
      engine::channels::kFileChooser,
      [picture](const std::string&, const nlohmann::json&, engine::MethodReply reply) { reply.success(picture); });

  if (!walk.waitPath([](const std::string& p) { return p == "/login"; }, 15s)) return fail("no sign-in screen", walk);
  walk.shown<Gtk::Entry>("login-email-entry")->set_text(email);
  walk.shown<Gtk::Entry>("login-password-entry")->set_text("demo-password");
  walk.press("login-submit");
  if (!walk.waitPath([](const std::string& p) { return p != "/login" && p != "/splash"; }, 20s))
    return fail("the sign-in did not lead on", walk);
  if (!ui_test::pumpUntil(
          [&] {
            auto* badge = walk.shown<fw::ui::Badge>("chat-tab-unread");
            return badge && badge->count() > 0;
          },
          10s))
    return fail("no unread total on the chat tab", walk);
  std::cout << "chat tab unread: " << walk.shown<fw::ui::Badge>("chat-tab-unread")->count() << "\n";
  walk.shot("signed-in");
  if (!walk.press("tab-chat") || !walk.waitPath([](const std::string& p) { return p == "/chat"; }))
    return fail("the chat tab did not open", walk);
  if (!ui_test::pumpUntil([&] { return walk.shown("conv-row-conv-karim") != nullptr; }, 10s))
    return fail("the conversations did not show", walk);
  walk.shot("conversations");
  walk.press("conv-row-conv-karim");
  if (!walk.waitPath([](const std::string& p) { return p == "/chat/conv-karim"; }))
    return fail("the thread did not open", walk);
  if (!ui_test::pumpUntil([&] { return walk.shown("conv-input") != nullptr && walk.shown("conv-messages"); }, 10s)) {
    walk.shot("thread-not-loaded");
    return fail("the thread did not load", walk);
  }
  walk.shot("thread");
  walk.shown<Gtk::TextView>("conv-input")->get_buffer()->set_text("On my way to the site.");
  walk.press("conv-send");
  ui_test::pumpUntil([] { return false; }, 1500ms);
  walk.shot("sent");
  // The attach menu's gallery entry (the menu is a window of its own).
  if (auto* attach = walk.shown<Gtk::MenuButton>("conv-attach"))
    if (auto* menu = attach->get_popup())
      for (auto* item : menu->get_children())
        if (item->get_name() == "conv-attach-gallery") static_cast<Gtk::MenuItem*>(item)->activate();
  std::string photo;
  ui_test::pumpUntil(
      [&] {
        std::function<void(Gtk::Widget&)> find = [&](Gtk::Widget& w) {
          if (w.get_name().raw().rfind("conv-photo-", 0) == 0 && w.get_mapped()) photo = w.get_name();
          if (auto* c = dynamic_cast<Gtk::Container*>(&w))
            for (auto* child : c->get_children()) find(*child);
        };
        find(root);
        return !photo.empty();
      },
      10s);
  if (photo.empty()) {
    walk.shot("no-photo");
    return fail("the photo did not show in the thread", walk);
  }
  walk.shot("photo-sent");
  walk.press(photo);
  const std::string close = "conv-image-close-" + photo.substr(std::string("conv-photo-").size());
  if (!ui_test::pumpUntil([&] { return fw::ui::findWidget(root.windowHost(), close) != nullptr; }, 10s))
    return fail("the photo viewer did not open", walk);
  walk.shot("photo-viewer");
  if (auto* button = fw::ui::findWidgetAs<Gtk::Button>(root.windowHost(), close)) button->clicked();
  ui_test::pumpUntil([] { return false; }, 500ms);
  walk.press("conv-thread-bar-back");
  if (!walk.waitPath([](const std::string& p) { return p == "/chat"; }))
    return fail("back did not lead to /chat", walk);
  walk.press("conv-new");
  if (!ui_test::pumpUntil([&] { return walk.shown("conv-person-u-sofia") != nullptr; }, 10s))
    return fail("the sheet did not list the directory", walk);
  walk.shot("new-conversation");
  walk.press("conv-person-u-sofia");
  if (!walk.waitPath([](const std::string& p) { return p.starts_with("/chat/conv-") && p != "/chat/conv-karim"; }))
    return fail("the new conversation's thread did not open", walk);
  walk.shot("new-thread");
  std::cout << "done\n";
  return 0;
}
