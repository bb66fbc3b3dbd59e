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
#include <ui/badge.h>
#include <ui/find_widget.h>

#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/support/app_walk.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"

namespace {

using namespace std::chrono_literals;

class ChatWalk : public demo::AppWalk {
 public:
  using AppWalk::AppWalk;
  using AppWalk::waitPath;

  bool waitPath(const std::function<bool(const std::string&)>& wanted, std::chrono::milliseconds limit = 10s) {
    return ui_test::pumpUntil([&] { return wanted(path()); }, limit);
  }
};

int fail(const std::string& what, ChatWalk& walk) {
  std::cerr << "FAIL " << what << " (at " << walk.path() << ")\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = demo::optionOf(options.rest, "--api=", "");
  const std::string email = demo::optionOf(options.rest, "--email=", "dispatch@demo.test");
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: chat_walk --api=URL --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]\n";
    return 2;
  }
  demo::WalkSession session("org.tolbrenn.ChatWalk", TOLBRENN_TEST_BUNDLE_DATA,
                            api, options.language, options.shots, 1200, 860);
  app::RuruzIdiApp& root = session.root;
  ChatWalk walk(session, options.shots);
  // The picture the user chooses in the file chooser.
  session.chooseFilled(options.shots + "/chosen.png", 1200, 800, 0x2A6FDBFF);

  if (!walk.signIn(email)) return 1;
  if (!ui_test::pumpUntil(
          [&] {
            auto* badge = walk.shown<fw::ui::Badge>("chat-tab-unread");
            return badge && badge->count() > 0;
          },
          10s))
    return fail("no unread total on the chat tab", walk);
  if (auto* unread = walk.need<fw::ui::Badge>("chat-tab-unread")) std::cout << "chat tab unread: " << unread->count() << "\n";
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
  if (auto* input = walk.need<Gtk::TextView>("conv-input")) input->get_buffer()->set_text("On my way to the site.");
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
