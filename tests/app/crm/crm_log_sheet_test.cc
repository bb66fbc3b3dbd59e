// The activity log sheet opened from a client's row under Xvfb against a loopback
// server, the activity cards' meta lines and tags, and the listen control of a recorded
// call with a stand-in player program.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <sys/stat.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/data/local_store_fixture.h"
#include "app/support/auth_harness.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "base/platform/picked_images_folder_provider.h"
#include "base/time/iso_instant.h"
#include "data/clips/clip_file.h"
#include "data/crm/crm_call_clip.h"
#include "data/crm/crm_log_providers.h"
#include "data/crm/crm_providers.h"
#include "data/crm/crm_text.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "features/crm/clients_screen.h"
#include "features/crm/crm_activity_row.h"
#include "features/crm/crm_call_clip_button.h"
#include "features/crm/crm_log_sheet.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// A fixed moment, 11:00 in Algiers, that both the overridden clock and the test dates start from,
// so ages and due days do not depend on when the test runs.
const auto kSheetNow = std::chrono::sys_days(std::chrono::year(2026) / 3 / 4) + std::chrono::hours(10);

// A negative offset lies in the past: -minutes(5) gives 09:55 UTC on that day.
std::string sheetIso(std::chrono::system_clock::duration fromNow) { return app::isoInstant(kSheetNow + fromNow); }

class SheetRig : public ui_test::PageWindow {
 public:
  SheetRig() {
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(std::string("en")));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
    o.push_back(app::orgTimezoneProvider.overrideWithValue(std::string("Africa/Algiers")));
    o.push_back(app::instantClockProvider.overrideWithValue(app::InstantClock([] { return kSheetNow; })));
    // The store is null, so nothing can be queued in this rig: a save reaches the loopback server
    // or fails on the sheet.
    o.push_back(app::localStoreProvider.overrideWith([](fw::Ref&) { return std::shared_ptr<app::LocalStore>(); }));
    // The set is looked up when the permission is evaluated. Tests therefore add or erase a right
    // before they open the page that depends on it.
    o.push_back(app::hasOrgPermissionProvider.overrideWith(
        [this](fw::Ref&, const std::string& key) { return rights.count(key) > 0; }));
    o.push_back(app::crmMyIdProvider.overrideWithValue(std::optional<std::string>("u-me")));
    o.push_back(app::crmMyNameProvider.overrideWithValue(std::optional<std::string>("Amina")));
    o.push_back(app::pickedImagesFolderProvider.overrideWith([this](fw::Ref&) { return folder(); }));
    h.server.on("GET", "/api/v1/crm/clients", [this](const RecordedRequest&) {
      return LoopbackReply::json(200, json{{"clients", clients}}.dump());
    });
    h.server.on("GET", "/api/v1/crm/clients/*",
                [this](const RecordedRequest&) { return LoopbackReply::json(200, record); });
    h.server.on("GET", "/api/v1/crm/contacts",
                LoopbackReply::json(200, R"({"contacts":[{"id":"p1","fullName":"Alia Contact"}]})"));
    h.server.on("GET", "/api/v1/crm/teammates",
                LoopbackReply::json(200, R"({"teammates":[{"userId":"u-me","name":"Ali Me"},
                                                          {"userId":"u1","name":"Ali Ben"}]})"));
    h.server.on("GET", "/api/v1/crm/activities", LoopbackReply::json(200, R"({"activities":[],"total":0})"));
    // The accepted activity is the posted body with a fixed id, so a test reads what the form sent
    // from the request and not from the reply.
    h.server.on("POST", "/api/v1/crm/activities", [this](const RecordedRequest& r) {
      if (refusal) return *refusal;
      json activity = json::parse(r.body);
      activity["id"] = "act-1";
      return LoopbackReply::json(201, json{{"activity", activity}}.dump());
    });
    router = std::make_shared<fw::Router>(apptest::labelPages({"/more/clients"}, "/more/clients"));
  }
  // A base class is destroyed after the members of the derived one. Closing here takes the page
  // down while the container and the router it refers to still exist.
  ~SheetRig() { close(); }

  std::string folder() const { return temp.path() + "/private"; }
  // The screen is managed by the widget it is placed in, so the returned reference is good for as
  // long as the page stays open.
  app::ClientsScreen& openClients() {
    auto& screen = *Gtk::make_managed<app::ClientsScreen>(h.container(), *router);
    PageWindow::show(screen, 900, 1000);
    return screen;
  }
  template <class W>
  W& showAlone(W& widget) {
    auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    box.pack_start(widget, Gtk::PACK_SHRINK);
    PageWindow::show(box, 700, 600);
    return widget;
  }
  // Walks the requests from the newest back and takes the first POST, whatever its path, refused
  // ones included. If there was none, the null result makes value() throw in the caller.
  json lastPost() const {
    for (auto it = h.server.requests().rbegin(); it != h.server.requests().rend(); ++it)
      if (it->method == "POST") return json::parse(it->body);
    return json();
  }
  // Sets the whole text at once and then runs the pending events, so the field's own filtering is
  // done before the test reads it back.
  void type(const std::string& name, const std::string& text) {
    findAs<Gtk::Entry>(name)->set_text(text);
    ui_test::pumpPending();
  }
  std::string snack() { return host.snackBars().text(); }

  apptest::AuthHarness h;
  store_testing::TempDir temp;
  std::set<std::string> rights{"crm.manage"};
  // The client has a contact phone but no phone of its own. That fills the number field and also
  // makes the box for saving the number appear, already ticked.
  std::vector<json> clients{{{"id", "c1"}, {"name", "Cosider"}, {"contactPhone", "0661 22"}}};
  std::optional<LoopbackReply> refusal;
  std::string record = R"({"client":{"id":"c1","name":"Cosider"}})";
  std::shared_ptr<fw::Router> router;
};

}  // namespace

TEST(CrmLogSheet, ACallWithAColleagueNamedAndAFollowUpFromTheClientsRow) {
  SheetRig rig;
  rig.openClients();
  ASSERT_TRUE(rig.press("crm-quick-c1"));
  ASSERT_TRUE(rig.waitShown("crm-log-sheet"));
  // The number is wrapped in U+2066 and U+2069, the Unicode isolates, so that it keeps its
  // left-to-right order inside right-to-left text.
  EXPECT_EQ(rig.findAs<Gtk::Label>("crm-log-subtitle")->get_text(), "Cosider · \u20660661 22\u2069");
  EXPECT_EQ(rig.findAs<Gtk::Entry>("crm-contact-phone")->get_text(), "0661 22");
  EXPECT_FALSE(rig.findAs<Gtk::Button>("crm-log-save")->get_sensitive()) << "nothing to save yet";
  EXPECT_FALSE(rig.shows("crm-duration")) << "only for calls";
  EXPECT_FALSE(rig.shows("crm-urgent")) << "only for tasks";
  EXPECT_TRUE(rig.shows("crm-save-number")) << "the client has no phone";
  EXPECT_TRUE(rig.findAs<Gtk::CheckButton>("crm-save-number")->get_active());

  ASSERT_TRUE(rig.press("crm-call"));
  ASSERT_TRUE(rig.waitShown("crm-duration"));
  EXPECT_TRUE(rig.findAs<app::crm_ui::Chip>("crm-outbound")->selected()) << "a call is outbound at first";
  // The letter is filtered out, which leaves 12 minutes; the post further down carries 12 x 60 =
  // 720 seconds.
  rig.type("crm-duration", "1a2");
  EXPECT_EQ(rig.findAs<Gtk::Entry>("crm-duration")->get_text(), "12") << "digits only";
  // The brackets go while the plus, the digits and the blanks stay. The cleaned text is also what
  // the server receives.
  rig.type("crm-contact-phone", "+213 (550) 11");
  EXPECT_EQ(rig.findAs<Gtk::Entry>("crm-contact-phone")->get_text(), "+213 550 11");
  ASSERT_TRUE(rig.press("crm-interested"));
  EXPECT_TRUE(rig.findAs<Gtk::Button>("crm-log-save")->get_sensitive()) << "an outcome is enough";

  auto& body = *rig.findAs<Gtk::TextView>("crm-body");
  // "ali" matches the contact "Alia Contact" and both colleagues, but one of those is the user.
  // The wait is needed because the suggestions depend on lists that come from the server.
  body.get_buffer()->set_text("Ask @ali");
  ASSERT_TRUE(rig.waitShown("crm-mention-team-u1"));
  EXPECT_TRUE(rig.shows("crm-mention-p1")) << "the contact first";
  EXPECT_FALSE(rig.find("crm-mention-team-u-me")) << "never the user";
  ASSERT_TRUE(rig.press("crm-mention-team-u1"));
  ASSERT_TRUE(rig.waitFor([&] { return body.get_buffer()->get_text() == "Ask @Ali Ben "; }))
      << body.get_buffer()->get_text().raw();
  // "Ask @Ali Ben " is 13 characters long: four for "Ask ", then the @, seven for the name and the
  // closing blank. An offset of 13 is therefore the very end.
  EXPECT_EQ(body.get_buffer()->get_insert()->get_iter().get_offset(), 13) << "the cursor at the end";
  ASSERT_TRUE(rig.waitFor([&] { return !rig.shows("crm-mentions"); }));

  ASSERT_TRUE(rig.press("crm-follow-3"));
  EXPECT_TRUE(rig.shows("crm-follow-clear"));
  ASSERT_TRUE(rig.press("crm-log-save"));
  ASSERT_TRUE(rig.waitFor([&] { return !rig.find("crm-log-sheet"); })) << "the sheet closes once logged";
  const json sent = rig.lastPost();
  EXPECT_EQ(sent.value("kind", ""), "call");
  EXPECT_EQ(sent.value("direction", ""), "outbound");
  EXPECT_EQ(sent.value("outcome", ""), "interested");
  // No summary was typed, so the label of the chosen outcome is sent in its place.
  EXPECT_EQ(sent.value("summary", ""), "Interested");
  EXPECT_EQ(sent.value("durationSec", 0), 720);
  EXPECT_EQ(sent.value("contactPhone", ""), "+213 550 11");
  EXPECT_EQ(sent.value("body", ""), "Ask @Ali Ben");
  EXPECT_EQ(sent.value("saveContactPhone", false), true);
  EXPECT_TRUE(sent.contains("dueAt"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Logged"; })) << rig.snack();
}

TEST(CrmLogSheet, ARefusalStaysOnTheSheetWithItsValues) {
  SheetRig rig;
  // The server's own message is "no", yet the sheet shows the app's text for a 403, which proves
  // that the reply's wording is not passed through here.
  rig.refusal = LoopbackReply::json(403, R"({"message":"no"})");
  rig.openClients();
  ASSERT_TRUE(rig.press("crm-quick-c1"));
  ASSERT_TRUE(rig.waitShown("crm-log-sheet"));
  ASSERT_TRUE(rig.press("crm-task"));
  // The urgent chip appears with the task kind, so it has to be waited for before it can be
  // pressed.
  ASSERT_TRUE(rig.waitShown("crm-urgent"));
  ASSERT_TRUE(rig.press("crm-urgent"));
  EXPECT_TRUE(rig.findAs<app::crm_ui::Chip>("crm-urgent")->selected());
  rig.type("crm-summary", "Send the price list");
  ASSERT_TRUE(rig.press("crm-log-save"));
  ASSERT_TRUE(rig.waitShown("crm-log-error"));
  EXPECT_EQ(rig.findAs<Gtk::Label>("crm-log-error")->get_text(), "Not in your role");
  EXPECT_EQ(rig.findAs<Gtk::Entry>("crm-summary")->get_text(), "Send the price list");
  EXPECT_TRUE(rig.findAs<Gtk::Button>("crm-log-save")->get_sensitive());
  // The refused request was still recorded, so the priority can be read from it even though
  // nothing was logged.
  EXPECT_EQ(rig.lastPost().value("priority", ""), "urgent");
  ASSERT_TRUE(rig.press("crm-log-close"));
  ASSERT_TRUE(rig.waitFor([&] { return !rig.find("crm-log-sheet"); }));
}

TEST(CrmActivityRow, MetaLinesAndTags) {
  struct Case {
    const char* name;
    json activity;
    bool pending;
    const char* meta;
    std::vector<std::string> tags;
  };
  using namespace std::chrono;
  // The blanks around "B" are there to be trimmed. Three names are the most that are written out
  // in full.
  const json named3 = json::array(
      {{{"userId", "u1"}, {"name", "A"}}, {{"userId", "u2"}, {"name", " B "}}, {{"userId", "u3"}, {"name", "C"}}});
  json named5 = named3;
  named5.push_back({{"userId", "u4"}, {"name", "D"}});
  // The fifth person is the user. The name disappears into "+2" with the fourth, but the separate
  // "Names you" tag still tells the reader.
  named5.push_back({{"userId", "u-me"}, {"name", "E"}});
  // Minutes of a call round up, so 61 seconds show as 2 min and 30 as 1 min, while 0 shows
  // nothing. Ages round down, and a moment still ahead reads as 0 min. The logger's name comes
  // last, and a pending entry without one says "me". A sole mention of the user with a blank name
  // gives no tag at all.
  const Case cases[] = {
      {"three names",
       {{"occurredAt", sheetIso(-seconds(30))}, {"mentions", named3}},
       false,
       "0 min ago",
       {"Named: A, B, C"}},
      {"five names, one is me",
       {{"occurredAt", sheetIso(-minutes(5))}, {"mentions", named5}},
       false,
       "5 min ago",
       {"Named: A, B, C +2", "Names you"}},
      {"blank names are not counted",
       {{"mentions", json::array({{{"userId", "u1"}, {"name", " "}}, {{"userId", "u2"}, {"name", "Z"}}})}},
       false,
       "",
       {"Named: Z"}},
      {"names me alone shows nothing",
       {{"mentions", json::array({{{"userId", "u-me"}, {"name", " "}}})}},
       false,
       "",
       {}},
      {"a named logger, pending or not",
       {{"loggedByName", "Sara"}, {"durationSec", 61}},
       true,
       "\u20662 min\u2069 · Sara",
       {}},
      {"unnamed and pending",
       {{"durationSec", 30}, {"direction", "inbound"}, {"contactName", "Rachid"}},
       true,
       "They called · Rachid · \u20661 min\u2069 · me",
       {}},
      {"unnamed and sent", {{"durationSec", 0}}, false, "", {}},
      {"a visit with a call id",
       {{"kind", "visit"}, {"callSessionId", "call-9"}, {"outcome", "order"}},
       false,
       "",
       {"Order", "From a call"}},
      {"raised by a rule", {{"origin", "system"}}, false, "", {"Raised by a rule"}},
      {"a minute ahead", {{"occurredAt", sheetIso(minutes(1))}}, false, "0 min ago", {}},
  };
  for (const Case& c : cases) {
    json a = c.activity;
    a["id"] = "a1";
    const app::CrmActivity activity = app::CrmActivity::fromJson(a);
    SheetRig rig;
    std::vector<std::string> tags;
    for (const auto& tag : app::crmActivityTags(activity, std::string("u-me"), "en")) tags.push_back(tag.text);
    EXPECT_EQ(tags, c.tags) << c.name;
    // The age is passed to the meta line as ready text. An activity without a time gets an empty
    // one, so the line does not open with a separator.
    const std::string age =
        a.contains("occurredAt")
            ? app::crmAgoAt(a["occurredAt"].get<std::string>(),
                            duration_cast<milliseconds>(kSheetNow.time_since_epoch()).count(), "Africa/Algiers", "en")
            : "";
    EXPECT_EQ(app::crmActivityMeta(activity, age, c.pending, "en"), c.meta) << c.name;
    auto& row = rig.showAlone(*Gtk::make_managed<app::CrmActivityRow>(rig.h.container(), activity));
    EXPECT_EQ(row.tagTexts(), c.tags) << c.name;
    // The row is compared with the meta line for an entry that is not pending, even in the pending
    // cases, because this rig has no store to hold waiting rows. The pending wording is covered by
    // the direct call above.
    EXPECT_EQ(row.metaText(), app::crmActivityMeta(activity, age, false, "en"))
        << c.name << ": nothing waits to be sent here";
    EXPECT_FALSE(rig.find("crm-clip-a1")) << c.name << ": no play button but on a call";
  }
}

TEST(CrmActivityRow, TheFollowUpLine) {
  SheetRig rig;
  using namespace std::chrono;
  // Thirty hours before the fixed moment is 04:00 UTC on 3 March, 05:00 in Algiers, so the line
  // shows 2026-03-03 and marks it late.
  const app::CrmActivity late = app::CrmActivity::fromJson(json{{"id", "l"}, {"dueAt", sheetIso(-hours(30))}});
  const app::CrmActivity soon = app::CrmActivity::fromJson(json{{"id", "s"}, {"dueAt", "2026-03-06T07:00:00Z"}});
  // The due time is the same as in the late one; doneAt alone is what removes the line.
  const app::CrmActivity done =
      app::CrmActivity::fromJson(json{{"id", "d"}, {"dueAt", sheetIso(-hours(30))}, {"doneAt", sheetIso(-hours(1))}});
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto& lateRow = *Gtk::make_managed<app::CrmActivityRow>(rig.h.container(), late);
  auto& soonRow = *Gtk::make_managed<app::CrmActivityRow>(rig.h.container(), soon);
  auto& doneRow = *Gtk::make_managed<app::CrmActivityRow>(rig.h.container(), done);
  column.pack_start(lateRow);
  column.pack_start(soonRow);
  column.pack_start(doneRow);
  rig.showAlone(column);
  EXPECT_EQ(lateRow.followUpText(), "Follow-up: \u20662026-03-03\u2069 · late");
  EXPECT_EQ(soonRow.followUpText(), "Follow-up: \u20662026-03-06\u2069");
  EXPECT_EQ(doneRow.followUpText(), "") << "a done follow-up shows no line";
}

TEST(CrmCallClip, PathsAndLists) {
  // Whether the address is complete or starts at the root, the part up to and including /api/v1 is
  // cut off. With no address the path is built from the id, whose blank is encoded as %20.
  const std::pair<app::CrmCallClip, std::string> paths[] = {
      {{"r1", "https://ops.example.org/api/v1/calls/recordings/r1/audio"}, "/calls/recordings/r1/audio"},
      {{"r1", "/api/v1/calls/c9/recordings/r1.m4a"}, "/calls/c9/recordings/r1.m4a"},
      {{"r 1", ""}, "/calls/recordings/r%201/audio"},
  };
  for (const auto& [clip, path] : paths) EXPECT_EQ(clip.path(), path) << clip.audioUrl;
  // The number 1 is no object, and the next two entries have an empty or a missing id, so all
  // three are skipped. A numeric id or address is read as text, which gives "7" and "5", and a
  // missing address stays empty.
  const auto clips = app::CrmCallClip::listFromJson(
      json::parse(R"([1, {"id": ""}, {"audioUrl": "/x"}, {"id": 7, "audioUrl": 5}, {"id": "r2"}])"));
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0], (app::CrmCallClip{"7", "5"}));
  EXPECT_EQ(clips[1], (app::CrmCallClip{"r2", ""}));
  EXPECT_TRUE(app::CrmCallClip::listFromJson(json::object()).empty());
}

namespace {

struct ClipRig : SheetRig {
  ClipRig() {
    rights.insert("communications.recordings.listen");
    const std::string bin = temp.path() + "/bin";
    fs::create_directories(bin);
    // The script notes its process id and its arguments, one per line, and then stays alive like a
    // player at work. With exec the shell turns into sleep and keeps its id, so stopping the noted
    // process ends everything; otherwise a sleep could be left behind.
    std::ofstream(bin + "/ffplay") << "#!/bin/sh\necho $$ > '" << temp.path() << "/pid'\nprintf '%s\\n' \"$@\" > '"
                                   << temp.path() << "/args'\nexec sleep 30\n";
    fs::permissions(bin + "/ffplay", fs::perms::owner_all);
    oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The folder goes in front of the old PATH, so this ffplay is found before one installed on
    // the machine. The destructor puts the old value back for the tests that follow.
    setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    h.server.on("GET", "/api/v1/calls/call-1/recordings",
                [this](const RecordedRequest&) { return LoopbackReply::json(200, recordings); });
    h.server.on("GET", "/api/v1/calls/recordings/../audio", LoopbackReply::json(404, "{}"));
    // The recording's id is "r/1", and its slash must arrive as %2F. Sent unescaped it would split
    // into two path segments and miss this route.
    h.server.on("GET", "/api/v1/calls/recordings/r%2F1/audio", [](const RecordedRequest&) {
      LoopbackReply reply = LoopbackReply::json(200, "M4A-BYTES");
      reply.contentType = "audio/mp4";
      return reply;
    });
  }
  ~ClipRig() { setenv("PATH", oldPath.c_str(), 1); }

  app::CrmCallClipButton& open() {
    return showAlone(*Gtk::make_managed<app::CrmCallClipButton>(h.container(), "a1", "call-1"));
  }
  // The shell creates the file before it writes into it, so an empty file also counts as no player
  // yet. Callers wait until a number can be read.
  std::optional<int> playerPid() {
    std::ifstream in(temp.path() + "/pid");
    int pid = 0;
    if (in >> pid) return pid;
    return std::nullopt;
  }
  // Signal 0 delivers nothing and only checks that the process exists. A child that has ended but
  // was not yet waited for still exists, so this turns true once the app has also collected it.
  static bool gone(int pid) { return ::kill(pid, 0) != 0; }
  // Uses the app's own conversion of the id into a file name, so the test looks for the same file
  // as the control even though the id holds a slash.
  std::string clipFile() const { return folder() + "/crm_clip_" + app::clip_file::safeSegment("r/1") + ".m4a"; }
  std::size_t downloads() const {
    std::size_t n = 0;
    for (const auto& r : h.server.requests()) n += r.path.find("/audio") != std::string::npos;
    return n;
  }

  std::string oldPath;
  std::string recordings = R"({"recordings": [{"id": "r/1"}]})";
};

}  // namespace

TEST(CrmCallClipButton, NoRecordingShowsANoteAndDownloadsNothing) {
  // An empty list, an answer without the list, and a list whose entries are all unusable must end
  // in the same note, with nothing fetched and no player started.
  for (const char* answer : {R"({"recordings": []})", R"({})", R"({"recordings": [{"id": ""}, 3]})"}) {
    ClipRig rig;
    rig.recordings = answer;
    auto& clip = rig.open();
    EXPECT_EQ(clip.button().get_label(), "");
    ASSERT_TRUE(rig.press("crm-clip-listen-a1"));
    ASSERT_TRUE(rig.waitShown("crm-clip-empty-a1")) << answer;
    EXPECT_EQ(rig.findAs<Gtk::Label>("crm-clip-empty-a1")->get_text(), "No recording kept for this call");
    EXPECT_EQ(rig.downloads(), 0u) << answer;
    EXPECT_FALSE(rig.playerPid()) << answer;
  }
}

TEST(CrmCallClipButton, PlaysAPrivateFileAndStopsIt) {
  ClipRig rig;
  auto& clip = rig.open();
  ASSERT_TRUE(rig.press("crm-clip-listen-a1"));
  // Waits for both signs, because the control may report that it is playing before the script has
  // written its process id.
  ASSERT_TRUE(rig.waitFor([&] { return clip.playing() && rig.playerPid(); }));
  std::ifstream argsFile(rig.temp.path() + "/args");
  std::vector<std::string> args;
  for (std::string line; std::getline(argsFile, line);) args.push_back(line);
  // The player gets the local file and no address. The flags keep it without a window and make it
  // quit by itself at the end of the clip.
  EXPECT_EQ(args, (std::vector<std::string>{"-nodisp", "-autoexit", "-loglevel", "quiet", rig.clipFile()}));
  struct stat file {};
  struct stat dir {};
  ASSERT_EQ(::stat(rig.clipFile().c_str(), &file), 0);
  ASSERT_EQ(::stat(rig.folder().c_str(), &dir), 0);
  // The mask drops the file-type bits. What remains lets the user alone read and write the clip,
  // and the user alone enter its folder.
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  EXPECT_EQ(dir.st_mode & 0777, 0700u);
  EXPECT_TRUE(rig.findAs<Gtk::Label>("crm-clip-listen-a1") == nullptr);
  // The id is copied before the stop, since the check afterwards needs the process that was
  // running now.
  const int pid = *rig.playerPid();
  ASSERT_TRUE(rig.press("crm-clip-listen-a1"));  // "Stop"
  EXPECT_TRUE(rig.waitFor([&] { return ClipRig::gone(pid) && !fs::exists(rig.clipFile()); }))
      << "stopping kills the player and deletes the clip";
  EXPECT_FALSE(clip.playing());

  // The old file still holds the first player's id. Without removing it the next wait would end at
  // once on that stale number.
  fs::remove(rig.temp.path() + "/pid");
  ASSERT_TRUE(rig.press("crm-clip-listen-a1"));
  ASSERT_TRUE(rig.waitFor([&] { return clip.playing() && rig.playerPid(); }));
  const int second = *rig.playerPid();
  rig.close();  // the control goes with its page
  // Both ways of ending a play have to clean up, so this repeats the check made after the stop:
  // process gone and clip deleted.
  EXPECT_TRUE(rig.waitFor([&] { return ClipRig::gone(second) && !fs::exists(rig.clipFile()); }))
      << "removing the control kills the player and deletes the clip";
  ui_test::pumpPending();  // the ended play comes back to a control that is gone
}

TEST(CrmCallClipButton, AMissingPlayerOrNoRightAndNothingShows) {
  {
    ClipRig rig;
    setenv("PATH", (rig.temp.path() + "/nowhere").c_str(), 1);
    auto& clip = rig.open();
    ASSERT_TRUE(rig.press("crm-clip-listen-a1"));
    ASSERT_TRUE(rig.waitShown("crm-clip-error-a1"));
    EXPECT_EQ(rig.findAs<Gtk::Label>("crm-clip-error-a1")->get_text(), "The clip could not be opened");
    EXPECT_FALSE(clip.playing());
    EXPECT_FALSE(fs::exists(rig.clipFile())) << "a failed play leaves no file";
  }
  ClipRig rig;
  // The right is taken away before the control is built, so it is never shown in the first place.
  rig.rights.erase("communications.recordings.listen");
  rig.open();
  ui_test::pumpPending();
  EXPECT_FALSE(rig.shows("crm-clip-a1"));
  EXPECT_FALSE(rig.shows("crm-clip-listen-a1"));
}

TEST(CrmLogSheet, AClientsRecordShowsItsConversationsAsCards) {
  SheetRig rig;
  // Entry a2 is a call with a session id, everything a play button needs except the right to
  // listen, which this rig does not grant. The missing button therefore comes down to the
  // permission.
  rig.record = (R"({"client":{"id":"c1","name":"Cosider"},
                                              "activities":[{"id":"a2","kind":"call","summary":"Second",
                                                             "callSessionId":"call-1","outcome":"order"},
                                                            {"id":"a1","kind":"note","summary":"First"}]})");
  rig.openClients();
  ASSERT_TRUE(rig.press("crm-client-c1"));
  ASSERT_TRUE(rig.waitShown("crm-entry-a1"));
  EXPECT_TRUE(rig.shows("crm-entry-a2"));
  EXPECT_FALSE(rig.shows("crm-clip-a2")) << "only for users who may listen";
  // The tags keep a fixed order, with the outcome before the note that the entry came from a call.
  EXPECT_EQ(rig.findAs<app::CrmActivityRow>("crm-entry-a2")->tagTexts(),
            (std::vector<std::string>{"Order", "From a call"}));
}
