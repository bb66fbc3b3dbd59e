// The conversations list, the new-conversation sheet and the thread screen under Xvfb
// against a loopback server: badges, previews and the floating button, the sheet's search,
// group button and creates, and the thread's header, bubbles, sealing, read-only notice,
// focus stack and its sides in Arabic.
#include <gtest/gtest.h>

#include <gtkmm/checkbutton.h>
#include <gtkmm/label.h>
#include <router/router.h>
#include <ui/action_button.h>
#include <ui/badge.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include "app/data/sync_engine_fixture.h"
#include "app/support/auth_harness.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/role_aware_error.h"
#include "data/chat/chat_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sync/local_store.h"
#include "data/sync/store_providers.h"
#include "features/chat/conversation_thread_screen.h"
#include "features/chat/conversations_screen.h"
#include "features/chat/new_conversation_sheet.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

using fw::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

namespace chat_testing {

// Bundles a page window, a signed-in harness with its loopback server, and a router, so that one
// screen can be mounted and looked at by widget name. A test goes in a fixed order: build the rig,
// change rights or add overrides, script the replies, then call openList or openThread, which ask
// h for its container. A reply scripted later could miss the screen's first load.
class ScreenRig : public ui_test::PageWindow {
 public:
  // A null orgId is a user without an organisation. The user id is "me", so a test marks a message
  // or member as the user's own by that id. GTK's text direction doesn't follow the language here;
  // a test sets it itself.
  explicit ScreenRig(std::optional<std::string> orgId = std::string("o1"), std::string language = "en") {
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(language));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::move(orgId)));
    o.push_back(app::signedInUserIdProvider.overrideWithValue(std::optional<std::string>("me")));
    // Algiers is one hour ahead of UTC all year, so 10:00Z in a reply reads 11:00 on screen.
    o.push_back(app::orgTimezoneProvider.overrideWithValue(std::string("Africa/Algiers")));
    // The lambda looks into granted when the provider is evaluated, not now, so a test can still
    // clear or replace the set after construction.
    o.push_back(app::hasOrgPermissionProvider.overrideWith(
        [this](fw::Ref&, const std::string& key) { return granted.count(key) > 0; }));
    fw::RouterOptions options;
    // These routes lead to plain label pages. The chat screens are mounted straight into the
    // window, and the router serves to read which path they pushed, such as /chat/c99.
    options.routes.push_back(apptest::labelPage("/chat", {apptest::labelPage(":id")}));
    options.initialLocation = "/chat";
    router = std::make_unique<fw::Router>(std::move(options));
  }
  // Sheets close from the top down, queued work runs while the screen and its router still exist,
  // and then the window closes. The members follow in reverse order of declaration: router, h,
  // then listRequests and granted. The server handler and the override reach those two through
  // this, so h has to stay declared below them.
  ~ScreenRig() {
    while (auto* layer = host.topModal()) layer->close();
    ui_test::pumpPending();
    close();
  }
  // Gives the same list to each request. The count is what proves a reload, since the widgets look
  // alike before and after one.
  void list(Json conversations) {
    h.server.on("GET", "/api/v1/conversations", [this, conversations](const RecordedRequest&) {
      ++listRequests;
      return LoopbackReply::json(200, Json{{"conversations", conversations}}.dump());
    });
  }
  void directory(Json members) {
    h.server.on("GET", "/api/v1/communication/directory", LoopbackReply::json(200, Json{{"members", members}}.dump()));
  }
  app::ConversationsScreen& openList() {
    return show(*Gtk::make_managed<app::ConversationsScreen>(h.container(), *router), 900, 900);
  }
  app::ConversationThreadScreen& openThread(const std::string& id, int width = 900, bool bubble = false) {
    return show(*Gtk::make_managed<app::ConversationThreadScreen>(h.container(), *router, id, bubble), width, 800);
  }
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : "<none>";
  }
  std::string snack() { return host.snackBars().showing() ? host.snackBars().text().raw() : ""; }
  // Counts the mapped widgets whose name begins with prefix, walking down from the host. rfind at
  // position 0 can match at the start alone, so "conv-person-" counts conv-person-u0 but not a
  // name that merely contains it. A row scrolled out of view is still mapped and counts.
  int count(const std::string& prefix) {
    int n = 0;
    std::function<void(Gtk::Widget&)> visit = [&](Gtk::Widget& w) {
      if (w.get_name().raw().rfind(prefix, 0) == 0 && w.get_mapped()) ++n;
      if (auto* c = dynamic_cast<Gtk::Container*>(&w))
        for (auto* child : c->get_children()) visit(*child);
    };
    visit(host);
    return n;
  }

  std::set<std::string> granted{"communications.messages.use", "communications.ptt.channels.manage"};
  int listRequests = 0;
  apptest::AuthHarness h;
  std::unique_ptr<fw::Router> router;
};

// Gives n + 1 entries: the user's own, flagged self, then u0 to u(n-1). The user's name begins
// with the same word, so a search for it finds the user too unless the flag is honoured.
Json people(int n, const std::string& name) {
  Json members = Json::array({{{"userId", "me"}, {"displayName", name + " Myself"}, {"self", true}}});
  for (int i = 0; i < n; ++i)
    members.push_back({{"userId", "u" + std::to_string(i)}, {"displayName", name + " " + std::to_string(i)}});
  return members;
}

}  // namespace chat_testing

using chat_testing::ScreenRig;

TEST(ConversationsScreen, WithoutAnOrganisationOrARight) {
  ScreenRig noOrg(std::nullopt);
  noOrg.openList();
  EXPECT_TRUE(noOrg.waitShown("live-empty-message"));
  EXPECT_EQ(noOrg.text("live-empty-message"), app::tr("emptyOrgs", "en"));
  EXPECT_FALSE(noOrg.shows("conv-new"));
  EXPECT_EQ(noOrg.listRequests, 0);

  // Without rights the list can still be read. The row is waited for first, so that the button's
  // absence is checked on a loaded list and not on a screen yet to be drawn.
  ScreenRig reader;
  reader.granted.clear();
  reader.list(Json::array({{{"id", "c1"}}}));
  reader.openList();
  EXPECT_TRUE(reader.waitShown("conv-row-c1"));
  EXPECT_FALSE(reader.shows("conv-new"));
}

TEST(ConversationsScreen, RowsBadgesAndPreviews) {
  ScreenRig rig;
  // c99 and c100 lie on the two sides of the badge's limit, and c0 has no count. c99 names no type
  // and reads as direct. c100 has no lastMessageAt, so its updatedAt stands in.
  rig.list(Json::parse(R"([
    {"id": "c99", "unreadCount": 99, "members": [{"userId": "me"}, {"userId": "u1", "email": "karim@x"}],
     "lastMessageAt": "2027-01-01T10:00:00Z", "lastMessage": {"senderId": "u1", "senderName": "Karim", "preview": "Hi"}},
    {"id": "c100", "unreadCount": 100, "type": "group", "name": "Team", "updatedAt": "2026-12-31T10:00:00Z",
     "lastMessage": {"senderId": "u2", "senderName": "Lina", "preview": "Pump ready"}},
    {"id": "c0", "members": [{"userId": "me"}, {"userId": "u3", "email": "amina@x"}]}
  ])"));
  rig.openList();
  ASSERT_TRUE(rig.waitShown("conv-row-c0"));
  // The badge keeps the true number and shortens it in its text: 100 is written 99+, while the
  // accessible name still says 100.
  EXPECT_EQ(rig.findAs<fw::ui::Badge>("conv-unread-c99")->count(), 99);
  EXPECT_EQ(fw::ui::Badge::textFor(rig.findAs<fw::ui::Badge>("conv-unread-c100")->count()), "99+");
  EXPECT_EQ(rig.findAs<fw::ui::Badge>("conv-unread-c100")->get_accessible()->get_name(), "100 unread");
  EXPECT_FALSE(rig.find("conv-unread-c0"));
  auto subtitle = [&](const std::string& row) {
    auto* r = rig.find(row);
    return r ? fw::ui::findWidgetAs<Gtk::Label>(*r, "conv-row-subtitle")->get_text().raw() : "<none>";
  };
  // U+2066 and U+2069 isolate the time as left-to-right text, so its parts keep their order inside
  // an Arabic line.
  EXPECT_EQ(subtitle("conv-row-c99"), "Hi · \u20662027-01-01 11:00\u2069") << "a direct row: the preview alone";
  EXPECT_EQ(subtitle("conv-row-c100"), "Lina: Pump ready · \u20662026-12-31 11:00\u2069") << "the updated time";
  EXPECT_EQ(subtitle("conv-row-c0"), "No messages yet") << "no time at all";
  EXPECT_TRUE(rig.shows("conv-new"));

  rig.press("conv-row-c99");
  EXPECT_EQ(rig.router->location().path(), "/chat/c99");
  // Read while the thread is open, so the first load isn't mistaken for the reload.
  const int before = rig.listRequests;
  rig.router->pop();
  EXPECT_TRUE(rig.waitFor([&] { return rig.listRequests == before + 1; })) << "the list reloads when the thread closes";
}

TEST(NewConversationSheet, SearchAndTheFirstHundred) {
  const auto directory = [] {
    std::vector<app::DirectoryPerson> people;
    for (const auto& j : chat_testing::people(150, "Lina")) people.push_back(app::DirectoryPerson::fromJson(j));
    return people;
  }();
  // 151 names contain Lina, the user's own included, and the cap leaves 100. "lina 14" matches
  // Lina 14 and Lina 140 to 149, eleven people. Ten of them stand beyond the hundredth place, so
  // the cap has to come after the search; the other way round one match would be left.
  EXPECT_EQ(app::NewConversationSheet::shownPeople(directory, "lina").size(), 100u);
  EXPECT_EQ(app::NewConversationSheet::shownPeople(directory, "lina 14").size(), 11u);
  // The user's own entry is the one with this word, so it would come out here if it were not
  // dropped.
  for (const auto& p : app::NewConversationSheet::shownPeople(directory, "myself")) EXPECT_FALSE(p.self);

  ScreenRig rig;
  rig.list(Json::array());
  rig.directory(chat_testing::people(150, "Lina"));
  rig.openList();
  ASSERT_TRUE(rig.press("conv-new"));
  ASSERT_TRUE(rig.waitShown("conv-person-u0"));
  EXPECT_EQ(rig.count("conv-person-"), 100);
  EXPECT_FALSE(rig.find("conv-person-me"));
  // Blanks and capitals aside, this is the query from above. Events are pumped before counting,
  // since the rows follow the entry's change.
  rig.findAs<Gtk::Entry>("conv-search")->set_text("  LINA 14 ");
  ui_test::pumpPending();
  EXPECT_EQ(rig.count("conv-person-"), 11) << "trimmed, any case, on the display name";
  rig.findAs<Gtk::Entry>("conv-search")->set_text("nobody");
  ui_test::pumpPending();
  EXPECT_TRUE(rig.waitShown("live-empty-message"));
}

TEST(NewConversationSheet, AGroupNeedsANameAndPeople) {
  ScreenRig rig;
  rig.list(Json::array());
  rig.directory(chat_testing::people(5, "Karim"));
  // Shared with the handler, because this local is destroyed before rig, whose server still holds
  // the handler.
  auto creates = std::make_shared<std::vector<std::string>>();
  rig.h.server.on("POST", "/api/v1/conversations", [creates](const RecordedRequest& r) {
    // Stored before the size is looked at, so size 1 means the first attempt. That one is refused
    // and later ones succeed, which takes one sheet through failure and retry.
    creates->push_back(r.body);
    if (creates->size() == 1) return LoopbackReply::json(403, "{}");
    return LoopbackReply::json(201, R"({"conversation": {"id": "g1"}})");
  });
  rig.openList();
  ASSERT_TRUE(rig.press("conv-new"));
  ASSERT_TRUE(rig.waitShown("conv-group-toggle"));
  rig.findAs<fw::ui::SwitchRow>("conv-group-toggle")->setActive(true);
  ui_test::pumpPending();
  ASSERT_TRUE(rig.waitShown("conv-pick-u1"));
  // Ticked out of directory order, so the request further down shows that memberIds follows the
  // ticks: u3, u1, u2.
  for (const char* id : {"conv-pick-u3", "conv-pick-u1", "conv-pick-u2"}) {
    rig.findAs<Gtk::CheckButton>(id)->set_active(true);
    ui_test::pumpPending();
  }
  auto* create = rig.findAs<fw::ui::ActionButton>("conv-group-create");
  ASSERT_TRUE(create);
  EXPECT_EQ(create->labelText(), "Create group (3)");
  EXPECT_FALSE(create->get_sensitive()) << "no name yet";
  // Three blanks tell two readings apart: the counter takes the text as typed and says 3/80, while
  // the button judges it trimmed and stays off.
  rig.findAs<Gtk::Entry>("conv-group-name")->set_text("   ");
  ui_test::pumpPending();
  EXPECT_FALSE(rig.findAs<fw::ui::ActionButton>("conv-group-create")->get_sensitive());
  EXPECT_EQ(rig.text("conv-group-count"), "3/80");
  rig.findAs<Gtk::Entry>("conv-group-name")->set_text(" Night shift ");
  ui_test::pumpPending();
  // This create gets the 403. The sheet has to keep the name and the ticks, because the second
  // press below sends them without filling in anything again.
  ASSERT_TRUE(rig.press("conv-group-create"));
  EXPECT_TRUE(rig.waitFor([&] { return rig.snack() == app::tr("opsNoPermission", "en"); }));
  EXPECT_TRUE(rig.waitFor([&] { return rig.findAs<fw::ui::ActionButton>("conv-group-create")->get_sensitive(); }))
      << "busy ends with the failure";
  EXPECT_EQ(rig.router->location().path(), "/chat");
  const int before = rig.listRequests;
  ASSERT_TRUE(rig.press("conv-group-create"));
  EXPECT_TRUE(rig.waitFor([&] { return rig.router->location().path() == "/chat/g1"; }));
  // Compared as text, so the order of the keys counts too. The name has lost its outer blanks.
  EXPECT_EQ(creates->back(), R"({"orgId":"o1","type":"group","name":"Night shift","memberIds":["u3","u1","u2"]})");
  EXPECT_TRUE(rig.waitFor([&] { return rig.host.topModal() == nullptr; })) << "the sheet closed";
  EXPECT_TRUE(rig.waitFor([&] { return rig.listRequests > before; })) << "the list reloads";
}

TEST(ThreadScreen, HeaderBubblesAndReadOnly) {
  ScreenRig rig;
  rig.list(Json::parse(R"([{"id": "g", "type": "group", "name": "Team",
      "members": [{"userId": "me"}, {"userId": "u1", "email": "karim@x"}, {"userId": "u2", "email": "lina@x"}]}])"));
  rig.directory(Json::parse(R"([{"userId": "u1", "displayName": "Karim"}])"));
  // Each message is one case: m1 has a sender in the directory, m2 one known by e-mail, m3 one
  // known by neither, m4 is the user's own, m5 is retracted, m6 is a file without text. m6 is also
  // the newest from someone else, so its read marker needs the reply below.
  rig.h.server.on("GET", "/api/v1/conversations/g/messages", LoopbackReply::json(200, Json{{"messages", Json::parse(R"([
      {"id": "m1", "senderId": "u1", "body": "From Karim", "createdAt": "2027-01-01T10:00:00Z"},
      {"id": "m2", "senderId": "u2", "senderEmail": "lina@x", "body": "From Lina", "createdAt": "2027-01-01T10:01:00Z"},
      {"id": "m3", "senderId": "u9", "body": "From nobody", "createdAt": "2027-01-01T10:02:00Z"},
      {"id": "m4", "senderId": "me", "body": "Mine", "createdAt": "2027-01-01T10:03:00Z"},
      {"id": "m5", "senderId": "u1", "deletedAt": "2027-01-01T11:00:00Z", "createdAt": "2027-01-01T10:04:00Z"},
      {"id": "m6", "senderId": "u1", "createdAt": "2027-01-01T10:05:00Z",
       "attachments": [{"id": "a1", "kind": "file", "sizeBytes": 1025}]}])")}}.dump()));
  rig.h.server.on("POST", "/api/v1/messages/m6/read", LoopbackReply::json(200, "{}"));
  rig.openThread("g");
  ASSERT_TRUE(rig.waitShown("message-m6"));
  // The title and the names don't come with the messages but from the list and the directory. A
  // visible bubble doesn't mean those have arrived, hence the waiting here and for the first name.
  EXPECT_TRUE(rig.waitFor([&] { return rig.text("conv-thread-bar-title") == "Team"; }));
  EXPECT_FALSE(rig.shows("conv-call")) << "no call in a group";
  auto nameOf = [&](const std::string& id) {
    auto* bubble = rig.find("message-" + id);
    auto* name = bubble ? fw::ui::findWidgetAs<Gtk::Label>(*bubble, "conv-sender-name") : nullptr;
    return name ? name->get_text().raw() : "<none>";
  };
  EXPECT_TRUE(rig.waitFor([&] { return nameOf("m1") == "Karim"; }));
  EXPECT_EQ(nameOf("m2"), "lina@x") << "outside the directory: the e-mail";
  EXPECT_EQ(nameOf("m3"), "<none>") << "neither: no name line";
  EXPECT_EQ(nameOf("m4"), "<none>") << "never on one's own";
  EXPECT_TRUE(fw::ui::findWidget(*rig.find("message-m1"), "conv-sender-avatar"));
  EXPECT_FALSE(fw::ui::findWidget(*rig.find("message-m4"), "conv-sender-avatar"));
  EXPECT_TRUE(rig.find("retract-m4")) << "one's own may be retracted";
  EXPECT_TRUE(rig.find("retract-m1")) << "a moderator may retract others'";
  EXPECT_FALSE(rig.find("retract-m5")) << "a retracted message is not";
  EXPECT_TRUE(fw::ui::findWidget(*rig.find("message-m5"), "conv-deleted"));
  // Sizes round up to whole units of 1024 bytes, so 1025 bytes are 2 KB.
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(*rig.find("message-m6"), "conv-file-label")->get_text().raw(),
            "\u2066PDF · 2 KB\u2069");
  EXPECT_TRUE(rig.shows("conv-input"));
  EXPECT_FALSE(rig.shows("conv-read-only"));

  ScreenRig reader;
  reader.granted.clear();
  reader.list(Json::array());
  reader.h.server.on("GET", "/api/v1/conversations/c/messages", LoopbackReply::json(200, R"({"messages": []})"));
  reader.openThread("c");
  EXPECT_TRUE(reader.waitShown("conv-read-only"));
  EXPECT_FALSE(reader.shows("conv-input"));
}

// The messages are asked for by conversation id and load without an organisation. The
// conversation's own details stay unknown, so the title falls back to the general one and neither
// face nor call is drawn.
TEST(ThreadScreen, WithoutAnOrganisationMessagesStillLoad) {
  ScreenRig rig(std::nullopt);
  rig.h.server.on("GET", "/api/v1/conversations/c/messages",
                  LoopbackReply::json(200, R"({"messages": [{"id": "m1", "senderId": "u1", "body": "Hi",
                                                             "createdAt": "2027-01-01T10:00:00Z"}]})"));
  rig.h.server.on("POST", "/api/v1/messages/m1/read", LoopbackReply::json(200, "{}"));
  rig.openThread("c");
  EXPECT_TRUE(rig.waitShown("message-m1"));
  EXPECT_EQ(rig.text("conv-thread-bar-title"), "Conversations");
  EXPECT_FALSE(rig.shows("conv-face"));
  EXPECT_FALSE(rig.shows("conv-call"));
}

TEST(ThreadScreen, SealedAndUnsealed) {
  for (int status : {404, 403}) {
    ScreenRig rig;
    rig.list(Json::array());
    auto calls = std::make_shared<int>(0);
    rig.h.server.on("GET", "/api/v1/conversations/c/messages", [calls, status](const RecordedRequest&) {
      // Either status seals the thread on the first load, and later loads succeed, so the refresh
      // button can lift the seal. The message that then comes is the user's own, which calls for
      // no read marker and so for no reply to one.
      if (++*calls == 1) return LoopbackReply::json(status, R"({"message": "Conversation not found"})");
      return LoopbackReply::json(200, R"({"messages": [{"id": "m1", "senderId": "me", "body": "Back",
                                                         "createdAt": "2027-01-01T10:00:00Z"}]})");
    });
    auto& screen = rig.openThread("c");
    ASSERT_TRUE(rig.waitShown("conv-sealed")) << status;
    auto* error = rig.findAs<app::RoleAwareError>("role-aware-error");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->locked(), status == 403);
    EXPECT_FALSE(rig.shows("conv-input")) << "no composer while sealed";
    // Sealed is a state of its own: the read-only notice would suggest a thread that can still be
    // read.
    EXPECT_FALSE(rig.shows("conv-read-only"));
    EXPECT_TRUE(screen.state().sealed());
    ASSERT_TRUE(rig.press("conv-refresh"));
    EXPECT_TRUE(rig.waitShown("message-m1")) << status;
    EXPECT_FALSE(screen.state().sealed());
  }
}

TEST(ThreadScreen, WidthsAndSides) {
  EXPECT_EQ(app::ConversationThreadScreen::threadColumnMaxWidth(700), -1);
  EXPECT_EQ(app::ConversationThreadScreen::threadColumnMaxWidth(1200), 760);
  // 546 is 78 % of 700, and 592 is 78 % of 760, or 592.8, cut to whole pixels. The 1200 wide
  // window thus counts as its 760 column; 78 % of 1200 would be 936.
  EXPECT_EQ(app::messageBubbleWidth(700), 546);
  EXPECT_EQ(app::messageBubbleWidth(1200), 592);
  EXPECT_EQ(app::pendingBubbleWidth(700), 546);
  EXPECT_EQ(app::voiceLabel("en", std::nullopt), "Voice note");
  // Durations round to the nearest second, with 1500 ms going up. File sizes round up, so a single
  // byte is already 1 KB.
  EXPECT_EQ(app::voiceLabel("en", 1499), "Voice note · \u20661s\u2069");
  EXPECT_EQ(app::voiceLabel("en", 1500), "Voice note · \u20662s\u2069");
  EXPECT_EQ(app::fileLabel(0), "\u2066PDF · 0 KB\u2069");
  EXPECT_EQ(app::fileLabel(1), "\u2066PDF · 1 KB\u2069");

  for (const char* language : {"en", "ar"}) {
    // The default direction holds for the whole process, so it is set before the rig builds its
    // widgets and put back after the loop, or later tests would run mirrored.
    Gtk::Widget::set_default_direction(std::string(language) == "ar" ? Gtk::TEXT_DIR_RTL : Gtk::TEXT_DIR_LTR);
    ScreenRig rig(std::string("o1"), language);
    rig.list(Json::array());
    rig.h.server.on("GET", "/api/v1/conversations/c/messages", LoopbackReply::json(200, R"({"messages": [
        {"id": "theirs", "senderId": "u1", "body": "Salam", "createdAt": "2027-01-01T10:00:00Z"},
        {"id": "mine", "senderId": "me", "body": "Ahlan", "createdAt": "2027-01-01T10:01:00Z"}]})"));
    rig.h.server.on("POST", "/api/v1/messages/theirs/read", LoopbackReply::json(200, "{}"));
    rig.openThread("c", 1200);
    ASSERT_TRUE(rig.waitShown("message-mine"));
    ui_test::pumpPending();
    auto x = [&](const std::string& name) {
      int wx = 0, wy = 0;
      rig.find(name)->translate_coordinates(rig.host, 0, 0, wx, wy);
      return wx;
    };
    auto* box = rig.find("retract-mine");
    ASSERT_TRUE(box);
    // The condition is never true, so this runs the loop for 200 ms and lets the layout come to
    // rest before positions are read.
    ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    const bool ownOnLeft = x("retract-mine") < x("message-theirs");
    EXPECT_EQ(ownOnLeft, std::string(language) == "ar") << language;
    auto* time = fw::ui::findWidgetAs<Gtk::Label>(*rig.find("message-mine"), "conv-time");
    EXPECT_EQ(time->get_text().raw(), "\u20662027-01-01 11:01\u2069") << "Latin digits in every language";
  }
  Gtk::Widget::set_default_direction(Gtk::TEXT_DIR_LTR);
}

TEST(ThreadScreen, TheFocusFollowsTheOpenThreads) {
  ScreenRig rig;
  rig.list(Json::array());
  rig.h.server.on("GET", "/api/v1/conversations/*", LoopbackReply::json(200, R"({"messages": []})"));
  // Three threads are open in one window. The provider has to list A and B in the order they were
  // opened and leave out C, which is a bubble.
  auto* a = Gtk::make_managed<app::ConversationThreadScreen>(rig.h.container(), *rig.router, "A", false);
  rig.page.pack_start(*a);
  auto* b = Gtk::make_managed<app::ConversationThreadScreen>(rig.h.container(), *rig.router, "B", false);
  rig.page.pack_start(*b);
  auto* bubble = Gtk::make_managed<app::ConversationThreadScreen>(rig.h.container(), *rig.router, "C", true);
  rig.page.pack_start(*bubble);
  EXPECT_EQ((*rig.h.container().read(app::openChatThreadsProvider)), (std::vector<std::string>{"A", "B"}))
      << "a bubble takes no part";
  // Destroying the GTK object ends the screen while the rig lives on, and the thread has to take
  // itself off the list, leaving the one opened before it.
  gtk_widget_destroy(GTK_WIDGET(b->gobj()));
  EXPECT_EQ((*rig.h.container().read(app::openChatThreadsProvider)), (std::vector<std::string>{"A"}));
  gtk_widget_destroy(GTK_WIDGET(a->gobj()));
  EXPECT_TRUE((*rig.h.container().read(app::openChatThreadsProvider)).empty());
  gtk_widget_destroy(GTK_WIDGET(bubble->gobj()));
  // Loads run as detached tasks; waiting here keeps one from finishing after the rig is gone.
  testsupport::LoopbackServer::waitUntil([] { return fw::detachedTasksRunning() == 0; });
}

TEST(NewConversationSheet, WithoutTheManageRightOnlyDirectConversations) {
  ScreenRig rig;
  rig.granted = {"communications.messages.use"};
  rig.list(Json::array());
  rig.directory(chat_testing::people(2, "Amina"));
  rig.h.server.on("POST", "/api/v1/conversations", LoopbackReply::json(201, R"({"conversation": {"id": "d1"}})"));
  rig.openList();
  ASSERT_TRUE(rig.press("conv-new"));
  ASSERT_TRUE(rig.waitShown("conv-person-u1"));
  EXPECT_FALSE(rig.shows("conv-group-toggle"));
  EXPECT_FALSE(rig.shows("conv-group-create"));
  // Outside group mode a press on a person creates the conversation at once.
  ASSERT_TRUE(rig.press("conv-person-u1"));
  EXPECT_TRUE(rig.waitFor([&] { return rig.router->location().path() == "/chat/d1"; }));
  std::string created;
  // The last match wins. A direct conversation sends one memberId and no name, where a group sends
  // memberIds.
  for (const auto& r : rig.h.server.requests())
    if (r.method == "POST" && r.path == "/api/v1/conversations") created = r.body;
  EXPECT_EQ(created, R"({"orgId":"o1","type":"direct","memberId":"u1"})");
}

TEST(ThreadScreen, PendingSendsShowTheirFailure) {
  ScreenRig rig;
  rig.list(Json::array());
  rig.h.server.on("GET", "/api/v1/conversations/c/messages", LoopbackReply::json(200, R"({"messages": []})"));
  // Used up in order, except that the last one stays, so a further send would get 403 again.
  auto replies = std::make_shared<std::vector<int>>(std::vector<int>{400, 403});
  rig.h.server.on("POST", "/api/v1/conversations/c/messages", [replies](const RecordedRequest&) {
    const int status = replies->front();
    if (replies->size() > 1) replies->erase(replies->begin());
    return LoopbackReply::json(status, status == 400 ? R"({"message": "Too long for the server"})" : "{}");
  });
  auto& screen = rig.openThread("c");
  ASSERT_TRUE(rig.waitShown("conv-input"));
  screen.input().get_buffer()->set_text("first");
  screen.submit();
  ASSERT_TRUE(rig.waitFor([&] { return rig.shows("conv-send-error"); }));
  // A copy, because the discard below removes the entry it comes from. A retry keeps the entry and
  // its localId, which is why the same names still find its buttons after the second failure.
  const std::string first = screen.state().pending().front().localId;
  EXPECT_EQ(rig.text("conv-send-error"), "Too long for the server");
  EXPECT_TRUE(rig.shows("retry-" + first));
  EXPECT_TRUE(rig.shows("discard-" + first));
  EXPECT_EQ(screen.input().get_buffer()->get_text(), "") << "the composer was cleared";
  ASSERT_TRUE(rig.press("retry-" + first));
  ASSERT_TRUE(rig.waitFor([&] { return rig.text("conv-send-error") == app::tr("opsNoPermission", "en"); }));
  EXPECT_FALSE(rig.find("retry-" + first)) << "no retry for a forbidden send";
  ASSERT_TRUE(rig.press("discard-" + first));
  EXPECT_TRUE(rig.waitShown("live-empty-message")) << "nothing left to show";
}

TEST(ThreadScreen, TextsWaitingInTheOutboxStandBelowAFailedLoad) {
  // Declared before the rig so that it is destroyed after it: the store given to the rig's
  // container works on this engine.
  sync_testing::SyncRig sync;
  sync.putPendingRow("chatSends", "k1", {{"conversationId", "c"}, {"type", "text"}, {"body", "On my way"}});
  sync.putPendingRow("chatSends", "k2", {{"conversationId", "other"}, {"type", "text"}, {"body", "Elsewhere"}});
  ScreenRig rig;
  rig.h.extraOverrides.push_back(
      app::localStoreProvider.overrideWithValue(std::make_shared<app::LocalStore>(sync.engine)));
  rig.list(Json::array());
  // A dropped connection is a failed load and not a refusal, so the waiting text may stand beside
  // the error.
  rig.h.server.on("GET", "/api/v1/conversations/c/messages", LoopbackReply::dropped());
  rig.openThread("c");
  ASSERT_TRUE(rig.waitShown("pending-k1"));
  EXPECT_TRUE(rig.shows("role-aware-error")) << "the failure stays said";
  EXPECT_EQ(rig.text("conv-queued"), app::tr("convQueued", "en"));
  EXPECT_FALSE(rig.find("pending-k2")) << "another conversation's text";
}

TEST(ThreadScreen, TheNotificationHelpOnTheDesktop) {
  ScreenRig rig;
  rig.list(Json::array());
  rig.h.server.on("GET", "/api/v1/conversations/c/messages", LoopbackReply::json(200, R"({"messages": []})"));
  rig.openThread("c");
  ASSERT_TRUE(rig.press("conv-bubble"));
  ASSERT_TRUE(rig.waitShown("conv-alert-help"));
  EXPECT_EQ(rig.text("conv-alert-help-message"), app::tr("convAlertMuted", "en"));
  // These widgets must not exist at all, hence find and not shows, which would also accept a
  // hidden one.
  EXPECT_FALSE(rig.find("conv-heads"));
  EXPECT_FALSE(rig.find("conv-heads-float"));
  EXPECT_TRUE(rig.shows("conv-bubble-settings"));
  EXPECT_TRUE(rig.shows("conv-bubble-close"));
  ASSERT_TRUE(rig.press("conv-bubble-try"));
  EXPECT_TRUE(rig.waitFor([&] { return rig.snack() == app::tr("convBubbleBlocked", "en"); }));
  testsupport::LoopbackServer::waitUntil([] { return fw::detachedTasksRunning() == 0; });
}

TEST(ThreadScreen, ABubbleHasNeitherCallNorHelp) {
  ScreenRig rig;
  rig.list(Json::parse(R"([{"id": "c", "members": [{"userId": "me"}, {"userId": "u1", "email": "k@x"}]}])"));
  rig.h.server.on("GET", "/api/v1/conversations/c/messages", LoopbackReply::json(200, R"({"messages": []})"));
  auto& screen = rig.openThread("c", 900, true);
  // With the other member's e-mail in the title, the conversation is known to be direct. The
  // missing call button is then due to the bubble and not to a list still loading.
  EXPECT_TRUE(rig.waitFor([&] { return rig.text("conv-thread-bar-title") == "k@x"; }));
  EXPECT_FALSE(rig.shows("conv-bubble"));
  EXPECT_FALSE(rig.shows("conv-call"));
  EXPECT_TRUE(rig.shows("conv-refresh"));
  EXPECT_TRUE(screen.state().bubble());
  EXPECT_TRUE((*rig.h.container().read(app::openChatThreadsProvider)).empty()) << "no thread focus in a bubble";
}

TEST(ThreadScreen, AnOlderPageKeepsTheReaderWhereTheyWere) {
  ScreenRig rig;
  rig.list(Json::array());
  // Gives twenty of the user's own messages. The added 10 keeps the minutes at two digits: "o"
  // runs from 10:10 to 10:29 and "n" from 10:30 to 10:49, so the pages don't overlap.
  const auto messages = [](const std::string& prefix, int minuteFrom) {
    Json list = Json::array();
    for (int i = 19; i >= 0; --i)  // newest first, as the server answers
      list.push_back({{"id", prefix + std::to_string(i)},
                      {"senderId", "me"},
                      {"body", "Message " + prefix + std::to_string(i)},
                      {"createdAt", "2027-01-01T10:" + std::to_string(minuteFrom + 10 + i) + ":00Z"}});
    return list;
  };
  rig.h.server.on("GET", "/api/v1/conversations/c/messages", [messages](const RecordedRequest& request) {
    // The older page carries no nextCursor, so nothing older follows it.
    if (request.rawQuery.find("cursor=older-1") != std::string::npos)
      return LoopbackReply::json(200, Json{{"messages", messages("o", 0)}}.dump());
    return LoopbackReply::json(200, Json{{"messages", messages("n", 20)}, {"nextCursor", "older-1"}}.dump());
  });
  rig.openThread("c");
  ASSERT_TRUE(rig.waitShown("message-n19"));
  const auto adjustment = [&] { return rig.findAs<Gtk::ScrolledWindow>("conv-messages")->get_vadjustment(); };
  // The reader's distance from the end, which stays the same when content is added above. With a
  // height of 2000, a page of 800 and a value of 0 it is 1200.
  const auto fromBottom = [&] {
    const auto a = adjustment();
    return a->get_upper() - a->get_page_size() - a->get_value();
  };
  ASSERT_TRUE(rig.waitFor([&] { return adjustment()->get_upper() > adjustment()->get_page_size() * 1.5; }));
  EXPECT_EQ(fromBottom(), 0) << "opened at the newest";
  adjustment()->set_value(0);  // the reader goes up to the button
  // At value 0 this is the whole scroll range, so a larger range later on means that the older
  // page has been laid out.
  const double readerFromBottom = fromBottom();
  ui_test::pumpPending();
  ASSERT_TRUE(rig.press("conv-load-older"));
  ASSERT_TRUE(rig.waitShown("message-o19"));
  ASSERT_TRUE(
      rig.waitFor([&] { return adjustment()->get_upper() - adjustment()->get_page_size() > readerFromBottom; }));
  ui_test::pumpPending();
  // If 1500 pixels come in above, the value has to go from 0 to 1500 for the distance to stay the
  // same. One pixel is left for rounding.
  EXPECT_NEAR(fromBottom(), readerFromBottom, 1) << "the messages read stay in view";
  EXPECT_GT(adjustment()->get_value(), 0) << "the older page is above, out of view";
}
