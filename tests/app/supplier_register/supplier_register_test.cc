// Under Xvfb against the scripted backend over a real store: the supplier form's create
// (saved, queued, refused without a store, a possible duplicate saved anyway) and edit
// (nothing changed, changed by someone else), its field checks, the evaluation's body and
// key, and the pane's activation toggle settled over a version conflict.
#include <async/run_sync.h>
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <support/loopback_reply.h>
#include <ui/find_widget.h>

#include <nlohmann/json.hpp>

#include <any>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "app/office/office_backend.h"
#include "app/support/label_pages.h"
#include "components/office/office_filter.h"
#include "components/office/office_shortcuts.h"
#include "features/supplier_register/evaluation_dialog.h"
#include "features/supplier_register/supplier_detail_pane.h"
#include "features/supplier_register/supplier_form_dialog.h"
#include "features/supplier_register/suppliers_screen.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace {

using app::office::Supplier;
using app::office::SupplierFormDialog;
using fw::Json;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;

// Drives the supplier form, evaluation dialog, detail pane and list with real widgets, then checks
// both what they show and the requests the server recorded. A test scripts its routes on a Rig,
// shows a screen or opens a dialog, and runs the main loop until a condition holds, because
// replies arrive asynchronously. Only then does it read the recorded requests, whose bodies and
// Idempotency-Key headers tell a retry from a new attempt. The record below is at version 4, which
// is why the first patch of each edit expects version 4.
const char* kAtlas = R"({"id": "s1", "name": "Atlas", "code": "F-1", "categories": ["parts", "chemicals"],
  "paymentTermsDays": 30, "isActive": true, "version": 4})";

// One page at "/" is enough for the screens, which need a router to be built.
fw::Router homeRouter() { return fw::Router(apptest::labelPages({"/"}, "/")); }

// Holds the window, the backend and the outcome of the form for one test. The list route captures
// this, so a Rig has to stay where it was built.
class Rig : public ui_test::PageWindow {
 public:
  // Passing false leaves out the local store, and with it the queue that keeps a create while the
  // server is out of reach.
  explicit Rig(bool withStore = true) : backend(withStore) {
    backend.hold({"purchasing.manage", "suppliers.evaluate"});
    // The body is read from the member at each request, so a test can assign another list after
    // construction, as long as it does so before the screen asks for it.
    backend.server.on("GET", apptest::SupplyBackend::api("/suppliers"),
                      [this](const auto&) { return LoopbackReply::json(200, suppliers); });
  }
  // The window belongs to the base class and would outlive the members below. Dialogs and window
  // are therefore closed here, while the opener and the backend they use still exist.
  ~Rig() {
    for (const char* name : {"supplier-form", "supplier-evaluation"})
      if (auto* dialog = findAs<fw::ui::ModalLayer>(name)) dialog->close();
    // Lets the coroutines waiting on the closed dialogs finish now, since record() writes into
    // this object.
    ui_test::pumpPending();
    close();
  }

  // Shows the opener, starts the form as a coroutine and returns once its name field is visible.
  // The reference is good only while the dialog is open; after that, read result and closed. Pass
  // std::nullopt for a create or a supplier for an edit.
  SupplierFormDialog& openForm(std::optional<Supplier> supplier) {
    backend.script();
    show(opener, 1000, 800);
    // Reset before the spawn, so that waiting for closed cannot be satisfied by an earlier form.
    closed = false;
    fw::spawn(record(this, app::office::openSupplierForm(opener, backend.container(), std::move(supplier))), "test: ");
    // An EXPECT, because the ASSERT macros return without a value and this function has to return
    // a reference.
    EXPECT_TRUE(waitShown("supplier-name"));
    return *findAs<SupplierFormDialog>("supplier-form");
  }
  // A static coroutine with its arguments by value, so the task lives in the coroutine's own
  // frame. The result is stored before closed is set: whoever waits for closed can read it.
  static fw::Task<void> record(Rig* self, fw::Task<std::optional<std::string>> form) {
    self->result = co_await std::move(form);
    self->closed = true;
  }
  // Returns pointers into the server's own record in order of arrival. Ask again after further
  // requests, and don't use an old list once clearRequests() has run.
  std::vector<const testsupport::RecordedRequest*> sent(const std::string& method, const std::string& path) {
    std::vector<const testsupport::RecordedRequest*> list;
    for (const auto& r : backend.server.requests())
      if (r.method == method && r.path == apptest::SupplyBackend::api(path)) list.push_back(&r);
    return list;
  }
  // Answers the conflict question by the name of its button: keepBoth, applyAgain or reload. The
  // question appears only after the 409 has been handled, hence the wait. A failed ASSERT leaves
  // this helper only, not the test that called it.
  void choose(const char* choice) {
    ASSERT_TRUE(waitFor([&] { return find("office-conflict") != nullptr; }));
    ui_test::pumpPending();
    findAs<Gtk::Button>(choice)->clicked();
  }

  apptest::OfficeBackend backend;
  // The widget the dialogs are opened from; a member, so that it lasts as long as they do.
  Gtk::Box opener{Gtk::ORIENTATION_VERTICAL, 0};
  // Empty until the form ends. A create then gives an empty string, whether saved or queued, and
  // an edit gives the supplier's id.
  std::optional<std::string> result;
  bool closed = false;
  // The answer to GET /suppliers, sent as it stands.
  std::string suppliers = R"({"suppliers": []})";
};

// Three ways for a create to end, each with a rig of its own so that the requests of one are not
// counted in the next.
TEST(SupplierForm, ACreateSavedQueuedOrKeptOpen) {
  {
    Rig rig;
    rig.backend.server.on("POST", apptest::SupplyBackend::api("/suppliers"),
                          LoopbackReply::json(201, R"({"supplier": {"id": "s9"}})"));
    auto& form = rig.openForm(std::nullopt);
    EXPECT_TRUE(rig.find("supplier-queue-note") != nullptr);
    // Spaces alone count as a missing name.
    form.name().setText("   ");
    form.save();
    EXPECT_EQ(form.name().error().raw(), "Required");
    form.name().setText(" Sud Pièces ");
    form.email().setText("a@b");
    // One past the upper limit. The e-mail is wrong as well, and a single save has to mark both
    // fields, not just the first.
    form.terms().setText("366");
    form.save();
    EXPECT_EQ(form.email().error().raw(), "Not a valid email address");
    EXPECT_EQ(form.terms().error().raw(), "Between 0 and 365 days");
    EXPECT_TRUE(rig.sent("POST", "/suppliers").empty()) << "nothing sent while a field is wrong";
    form.email().setText("");
    form.terms().setText("45");
    form.category("fuel").setSelected(true);
    form.save();
    ASSERT_TRUE(rig.waitFor([&] { return rig.closed; }));
    // The server answered with the id s9, but a create does not hand it on.
    EXPECT_EQ(rig.result, "");
    const Json body = Json::parse(rig.sent("POST", "/suppliers").at(0)->body);
    EXPECT_EQ(body["name"], "Sud Pièces");
    EXPECT_EQ(body["paymentTermsDays"], 45);
    EXPECT_EQ(body["categories"], Json::array({"fuel"}));
    EXPECT_FALSE(body.contains("isActive"));
  }
  {
    // out of reach with the store open: queued under the trimmed name
    Rig rig;
    // The route reads this flag at each request: the connection is dropped at first, and the
    // supplier is accepted once the flag is set.
    bool up = false;
    rig.backend.server.on("POST", apptest::SupplyBackend::api("/suppliers"), [&up](const auto&) {
      return up ? LoopbackReply::json(201, R"({"supplier": {"id": "s9"}})") : LoopbackReply::dropped();
    });
    auto& form = rig.openForm(std::nullopt);
    form.name().setText(" Oran Hydraulique ");
    form.save();
    ASSERT_TRUE(rig.waitFor([&] { return rig.closed; }));
    // Queued looks the same as saved to the caller; only the store's drafts tell them apart.
    EXPECT_EQ(rig.result, "");
    const auto drafts = fw::runSync(rig.backend.office().drafts());
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(drafts[0].kind, "supplier");
    EXPECT_EQ(drafts[0].label, "Oran Hydraulique");
    // The draft keeps the short path, without the prefix that api() adds to the recorded ones.
    EXPECT_EQ(drafts[0].path, "/suppliers");
    // the register lists it as waiting, and sends it once the server answers
    fw::Router router = homeRouter();
    // The screen takes the opener's place in the same window, so it works on the store that holds
    // the draft.
    rig.show(*Gtk::make_managed<app::office::OfficeSuppliersScreen>(rig.backend.container(), router), 1000, 800);
    ASSERT_TRUE(rig.waitShown("offDraftsWaiting"));
    // Looks for the count alone, leaving the rest of the wording free to change.
    EXPECT_NE(rig.findAs<Gtk::Label>("offDraftsWaiting")->get_text().raw().find('1'), std::string::npos);
    // Set before the button is pressed, so that this attempt is answered.
    up = true;
    ASSERT_TRUE(rig.press("offSendNow"));
    ASSERT_TRUE(rig.waitFor([&] { return fw::runSync(rig.backend.office().drafts()).empty(); }));
    // The first request is the dropped one from the form and the last is the one that went
    // through. Comparing the two ends makes no assumption about how many attempts lie between
    // them.
    const auto posts = rig.sent("POST", "/suppliers");
    EXPECT_EQ(posts.front()->header("Idempotency-Key"), posts.back()->header("Idempotency-Key"))
        << "the draft is sent under the key it was kept with";
  }
  {
    // without a store the error stays in the dialog
    Rig rig(false);
    rig.backend.server.on("POST", apptest::SupplyBackend::api("/suppliers"), LoopbackReply::dropped());
    auto& form = rig.openForm(std::nullopt);
    form.name().setText("Oran");
    form.save();
    // The request is recorded before the dialog has dealt with the lost connection, so the test
    // also waits for busy() to clear before it looks at the message.
    ASSERT_TRUE(rig.waitFor([&] { return !rig.sent("POST", "/suppliers").empty() && !form.busy(); }));
    EXPECT_FALSE(rig.closed);
    EXPECT_EQ(rig.host.snackBars().text().raw(), "No internet. Try again when you are back online.");
  }
}

// The first save is refused with a list of matches. Choosing keepBoth sends the supplier again
// with confirmDuplicate set, and under a new key: the body has changed, so it is a different
// request and not a retry of the first.
TEST(SupplierForm, APossibleDuplicateSavedAnyway) {
  Rig rig;
  rig.backend.server.on(
      "POST", apptest::SupplyBackend::api("/suppliers"),
      LoopbackServer::sequence({LoopbackReply::json(409, R"({"error": "possible_duplicate", "matches": [
                                  {"id": "s1", "field": "taxId", "label": "Atlas"}]})"),
                                LoopbackReply::json(201, R"({"supplier": {"id": "s9"}})")}));
  auto& form = rig.openForm(std::nullopt);
  form.name().setText("Atlas bis");
  form.taxId().setText("0016");
  form.save();
  rig.choose("keepBoth");
  ASSERT_TRUE(rig.waitFor([&] { return rig.closed; }));
  const auto posts = rig.sent("POST", "/suppliers");
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_FALSE(Json::parse(posts[0]->body).contains("confirmDuplicate"));
  EXPECT_EQ(Json::parse(posts[1]->body)["confirmDuplicate"], true);
  EXPECT_NE(posts[0]->header("Idempotency-Key"), posts[1]->header("Idempotency-Key"));
}

// An edit sends only the fields that differ from the supplier the form was opened with. The two
// conflict choices run against the same script, in which the second reply is used by applyAgain
// alone.
TEST(SupplierForm, EditsSendWhatChanged) {
  {
    Rig rig;
    auto& form = rig.openForm(Supplier::fromJson(Json::parse(kAtlas)));
    form.save();
    ASSERT_TRUE(rig.waitFor([&] { return rig.closed; }));
    EXPECT_EQ(rig.result, "s1") << "nothing changed: closed with the id";
    EXPECT_TRUE(rig.sent("PATCH", "/suppliers/s1").empty());
  }
  for (const char* choice : {"applyAgain", "reload"}) {
    Rig rig;
    rig.backend.server.on(
        "PATCH", apptest::SupplyBackend::api("/suppliers/s1"),
        LoopbackServer::sequence(
            {LoopbackReply::json(409, R"({"error": "version_conflict", "current": {"id": "s1", "version": 7}})"),
             LoopbackReply::json(200, R"({"supplier": {"id": "s1", "version": 8}})")}));
    auto& form = rig.openForm(Supplier::fromJson(Json::parse(kAtlas)));
    // An emptied code has to reach the server as null, otherwise the old one would stay.
    form.code().setText("");
    form.category("fuel").setSelected(true);
    form.save();
    rig.choose(choice);
    ASSERT_TRUE(rig.waitFor([&] { return rig.closed; })) << choice;
    EXPECT_EQ(rig.result, "s1");
    const auto patches = rig.sent("PATCH", "/suppliers/s1");
    const Json first = Json::parse(patches.at(0)->body);
    // The loaded parts, chemicals with fuel added are sent as parts, fuel, chemicals, the whole
    // list in the draft's order. The name and the terms were left alone and are absent.
    EXPECT_EQ(first.dump(), R"({"code":null,"categories":["parts","fuel","chemicals"],"expectedVersion":4})");
    if (std::string(choice) == "applyAgain") {
      ASSERT_EQ(patches.size(), 2u);
      // The edits are sent again on top of version 7, taken from the conflict's answer, in place
      // of the 4 the form was opened with.
      EXPECT_EQ(Json::parse(patches[1]->body)["expectedVersion"], 7);
      EXPECT_NE(patches[0]->header("Idempotency-Key"), patches[1]->header("Idempotency-Key"));
    } else {
      // Reload gives up the edits: the form closes with the id and sends nothing more.
      EXPECT_EQ(patches.size(), 1u);
    }
  }
}

// The route drops every connection, so no save succeeds and the dialog stays open for three
// attempts at the same evaluation. They must share one key, so that the server can recognise a
// repeat whose first answer was lost.
TEST(SupplierEvaluation, BodyAndKey) {
  Rig rig;
  rig.backend.server.on("POST", apptest::SupplyBackend::api("/suppliers/s1/evaluations"), LoopbackReply::dropped());
  rig.backend.script();
  rig.show(rig.opener, 1000, 800);
  bool saved = false, done = false;
  // The lambda takes pointers as parameters and captures nothing. Captures would live in the
  // lambda object, which is gone at the end of this statement, while parameters are copied into
  // the coroutine's frame and last until it ends.
  fw::spawn(
      [](Rig* self, bool* answer, bool* ended) -> fw::Task<void> {
        *answer = co_await app::office::openEvaluation(self->opener, self->backend.container(),
                                                      Supplier::fromJson(Json::parse(kAtlas)));
        *ended = true;
      }(&rig, &saved, &done),
      "test: ");
  ASSERT_TRUE(rig.waitShown("mark-price-1"));
  auto* dialog = rig.findAs<app::office::EvaluationDialog>("supplier-evaluation");
  // Each mark starts at 3, so the body is complete before anything is clicked.
  EXPECT_EQ(dialog->body().dump(), R"({"delivery":3,"quality":3,"price":3,"service":3})");
  dialog->note().setText("   ");
  // A note of spaces leaves the key out altogether; it is not sent as an empty text.
  EXPECT_FALSE(dialog->body().contains("comment"));
  rig.findAs<Gtk::Button>("mark-price-1")->clicked();
  dialog->note().setText("  livré en retard ");
  EXPECT_EQ(dialog->body().dump(), R"({"delivery":3,"quality":3,"price":1,"service":3,"comment":"livré en retard"})");
  for (int round = 0; round < 2; ++round) {
    dialog->save();
    // Waits for the exact count and for the dialog to be idle, so that each round is over before
    // the next save starts.
    ASSERT_TRUE(rig.waitFor([&] {
      return rig.sent("POST", "/suppliers/s1/evaluations").size() == static_cast<std::size_t>(round + 1) &&
             !dialog->busy();
    }));
  }
  EXPECT_FALSE(done) << "offline the dialog stays open";
  // Ctrl+Enter saves too, again under the same key
  GdkEventKey press{};
  press.type = GDK_KEY_PRESS;
  press.keyval = GDK_KEY_Return;
  press.state = GDK_CONTROL_MASK;
  // The event needs the window's GdkWindow. The pointer is only borrowed: the event lives on the
  // stack and is never freed through GDK, so no reference is taken.
  press.window = rig.window.get_window()->gobj();
  // Handed straight to the dialog, so the test does not depend on which window has the keyboard
  // focus.
  gtk_widget_event(GTK_WIDGET(dialog->gobj()), reinterpret_cast<GdkEvent*>(&press));
  ASSERT_TRUE(rig.waitFor(
      [&] { return rig.sent("POST", "/suppliers/s1/evaluations").size() == 3 && !dialog->busy(); }));
  const auto posts = rig.sent("POST", "/suppliers/s1/evaluations");
  EXPECT_EQ(posts[0]->header("Idempotency-Key"), posts[1]->header("Idempotency-Key"));
  EXPECT_EQ(posts[1]->header("Idempotency-Key"), posts[2]->header("Idempotency-Key"));
  EXPECT_EQ(Json::parse(posts[1]->body)["price"], 1);
  EXPECT_EQ(rig.host.snackBars().text().raw(), "No internet. Try again when you are back online.");
  dialog->close();
  // done shows that the awaiting coroutine has resumed, which makes the false in saved the
  // dialog's answer and not just its starting value.
  ASSERT_TRUE(rig.waitFor([&] { return done; }));
  EXPECT_FALSE(saved);
}

// One pane goes through a conflict applied again, a conflict reloaded, and then four sets of
// rights. The GET route keeps answering with the active supplier at version 4, so after each
// reload a toggle again means deactivating from version 4.
TEST(SupplierPane, ActionsByRightAndTheToggleOverAConflict) {
  Rig rig;
  int reads = 0;
  rig.backend.server.on("GET", apptest::SupplyBackend::api("/suppliers/s1"), [&reads](const auto&) {
    ++reads;
    return LoopbackReply::json(200, std::string(R"({"supplier": )") + kAtlas + R"(, "stats": {"orders": 3},
      "evaluations": [{"id": "e1", "score": 4, "delivery": 4, "quality": 5, "price": 3, "service": 4,
                       "createdAt": "2026-03-05T10:00:00Z", "comment": "bien"}]})");
  });
  // Replies to hand out once each. When the list is empty the PATCH succeeds, so a test step adds
  // a conflict by pushing one.
  std::vector<LoopbackReply> replies{
      LoopbackReply::json(409, R"({"error": "version_conflict", "current": {"id": "s1", "version": 9}})")};
  rig.backend.server.on("PATCH", apptest::SupplyBackend::api("/suppliers/s1"), [&replies](const auto&) {
    if (replies.empty()) return LoopbackReply::json(200, R"({"supplier": {"id": "s1", "version": 10}})");
    LoopbackReply next = replies.front();
    replies.erase(replies.begin());
    return next;
  });
  rig.backend.script();
  fw::Router router(apptest::labelPages({"/"}, "/"));
  auto& pane = rig.show(*Gtk::make_managed<app::office::SupplierDetailPane>(rig.backend.container(), router, "s1"),
                        1000, 800);
  ASSERT_TRUE(rig.waitShown("supplier-heading"));
  EXPECT_EQ(rig.findAs<Gtk::Label>("evaluation-marks")->get_text().raw(),
            "Delivery 4 · Quality 5 · Price 3 · Service 4");
  EXPECT_TRUE(rig.find("supplier-online-note") != nullptr);
  pane.toggleActive();
  rig.choose("applyAgain");
  // Two requests, the refused one and the repeat, and the pane idle again; before that the list of
  // patches could be incomplete.
  ASSERT_TRUE(rig.waitFor([&] { return !pane.busy() && rig.sent("PATCH", "/suppliers/s1").size() == 2; }));
  const auto patches = rig.sent("PATCH", "/suppliers/s1");
  EXPECT_EQ(patches[0]->body, R"({"isActive":false,"expectedVersion":4})");
  // The same change with the version from the conflict, 9, in place of 4.
  EXPECT_EQ(patches[1]->body, R"({"isActive":false,"expectedVersion":9})");
  EXPECT_NE(patches[0]->header("Idempotency-Key"), patches[1]->header("Idempotency-Key"));
  EXPECT_TRUE(rig.waitFor([&] { return reads >= 2; })) << "the pane reloads at the end";
  // "Reload" of the next conflict only refreshes the pane: nothing is sent again
  const int readsBefore = reads;
  // From here only the second toggle is counted. It also ends the use of the patches read above,
  // which point into the server's record.
  rig.backend.server.clearRequests();
  replies.push_back(LoopbackReply::json(409, R"({"error": "version_conflict", "current": {"version": 12}})"));
  pane.toggleActive();
  rig.choose("reload");
  ASSERT_TRUE(rig.waitFor([&] { return !pane.busy() && reads > readsBefore; }));
  // Gives a second PATCH, if one were wrongly under way, the chance to show up before the count.
  ui_test::pumpPending();
  EXPECT_EQ(rig.sent("PATCH", "/suppliers/s1").size(), 1u);

  // the actions by right
  const struct {
    std::set<std::string> held;
    const char* main;  // "" when there is no action bar
    // How many actions there are beside the main one. They are named from office-action-0, so with
    // 2 the test expects office-action-1 to exist and office-action-2 not to.
    int others;
  } cases[] = {{{"purchasing.manage", "suppliers.evaluate"}, "Edit", 2},
               {{"purchasing.manage"}, "Edit", 1},
               {{"suppliers.evaluate"}, "Evaluate", 0},
               {{}, "", 0}};
  for (const auto& c : cases) {
    // The rights change while the pane stays on screen, so the bar has to follow without the pane
    // being opened again.
    rig.backend.hold(c.held);
    ui_test::pumpPending();
    auto* bar = rig.find("office-action-bar");
    if (std::string(c.main).empty()) {
      EXPECT_TRUE(rig.waitFor([&] { return rig.find("office-action-bar") == nullptr; }));
      // With no action to take, the note about being online goes too.
      EXPECT_EQ(rig.find("supplier-online-note"), nullptr);
      continue;
    }
    ASSERT_TRUE(rig.waitFor([&] { return rig.find("office-action-bar") != nullptr; }));
    // Looked up again after the wait, since the bar found before it may have been replaced when
    // the rights changed.
    bar = rig.find("office-action-bar");
    auto* main = fw::ui::findWidgetAs<fw::ui::ActionButton>(*bar, "office-main-action");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->labelText().raw(), c.main);
    EXPECT_EQ(fw::ui::findWidget(*bar, "office-action-" + std::to_string(c.others)), nullptr);
    if (c.others > 0) {
      EXPECT_NE(fw::ui::findWidget(*bar, "office-action-" + std::to_string(c.others - 1)), nullptr);
    }
  }
}


// Only c is marked inactive; a and b say nothing and count as active. b has no rating and an
// Arabic name, for the badge and avatar checks.
const char* kRegister = R"({"suppliers": [
  {"id": "a", "name": "Atlas", "code": "F-1", "categories": ["fuel", "parts"], "rating": 3.76},
  {"id": "b", "name": "عمار للمواد", "email": "ventes@amar.dz", "categories": ["materials"]},
  {"id": "c", "name": "Chimie", "isActive": false, "categories": ["fuel"]}]})";

// Covers the starting filters, their combinations, the parts of a row, and Ctrl+N with and without
// the right to manage suppliers.
TEST(SuppliersScreen, StartsOnTheActiveSuppliersAndFilters) {
  Rig rig;
  rig.suppliers = kRegister;
  rig.backend.script();
  fw::Router router = homeRouter();
  auto& screen = rig.show(*Gtk::make_managed<app::office::OfficeSuppliersScreen>(rig.backend.container(), router),
                          1000, 800);
  ASSERT_TRUE(rig.waitShown("office-suppliers-row-a"));
  auto* status = rig.findAs<app::office::OfficeFilterBox>("office-suppliers-status");
  auto* category = rig.findAs<app::office::OfficeFilterBox>("office-suppliers-category");
  ASSERT_NE(status, nullptr);
  ASSERT_NE(category, nullptr);
  EXPECT_EQ(status->combo().get_active_text().raw(), "Active");
  EXPECT_EQ(category->combo().get_active_text().raw(), "All categories");
  EXPECT_EQ(screen.shownIds(), (std::vector<std::string>{"a", "b"})) << "active only, empty search";
  EXPECT_TRUE(rig.shows("office-appbar-action-button")) << "the create action of a manager";
  const struct {
    const char* status;
    const char* category;
    const char* search;
    std::vector<std::string> ids;
  } cases[] = {{"all", "", "", {"a", "b", "c"}},
               {"all", "fuel", "", {"a", "c"}},
               {"inactive", "fuel", "", {"c"}},
               {"all", "", " AMAR.DZ ", {"b"}},
               {"active", "materials", "atlas", {}}};
  for (const auto& c : cases) {
    // All three are set in each round, so nothing carries over from the case before.
    screen.setFilter("status", c.status);
    screen.setFilter("category", c.category);
    screen.setSearch(c.search);
    ui_test::pumpPending();
    EXPECT_EQ(screen.shownIds(), c.ids) << c.status << " " << c.category << " '" << c.search << "'";
  }
  // The last case leaves an empty list. The rows have to be back before their avatars and ratings
  // can be read.
  screen.setFilter("category", "");
  screen.setSearch("");
  screen.setFilter("status", "all");
  ui_test::pumpPending();
  // Gives a marker text when the row or its label is missing, so that the comparison fails with a
  // readable message and no null pointer is followed.
  const auto avatar = [&](const std::string& id) {
    auto* row = rig.find("office-suppliers-row-" + id);
    auto* label = row ? fw::ui::findWidgetAs<Gtk::Label>(*row, "supplier-avatar") : nullptr;
    return label ? label->get_text().raw() : std::string("<none>");
  };
  EXPECT_EQ(avatar("a"), "A");
  EXPECT_EQ(avatar("b"), "ع");
  auto* row = rig.find("office-suppliers-row-a");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(*row, "supplier-rating-text")->get_text().raw(), "3.8");
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(*row, "supplier-subtitle")->get_text().raw(), "F-1 · Fuel, Parts");
  EXPECT_EQ(fw::ui::findWidget(*rig.find("office-suppliers-row-b"), "supplier-rating"), nullptr) << "no rating, no badge";

  // Ctrl+N opens the supplier form for a manager; a create that comes back selects nothing
  EXPECT_TRUE(screen.shortcuts().press(GDK_KEY_n, Gdk::CONTROL_MASK));
  ASSERT_TRUE(rig.waitShown("supplier-form"));
  // Counted before the dialog closes, so that only a list request made after it can satisfy the
  // wait below.
  const std::size_t lists = rig.backend.server.countOf("GET", apptest::SupplyBackend::api("/suppliers"));
  // Closes the dialog with the empty string a finished create returns, without filling in the form
  // or sending a POST.
  rig.findAs<SupplierFormDialog>("supplier-form")->close(std::any(std::string()));
  ASSERT_TRUE(rig.waitFor([&] { return !rig.find("supplier-form"); }));
  EXPECT_TRUE(rig.waitFor([&] {
    return rig.backend.server.countOf("GET", apptest::SupplyBackend::api("/suppliers")) > lists;
  })) << "the list reloads";
  // The empty string names no supplier, so the screen must not take it for an id to select.
  EXPECT_EQ(screen.selected(), std::nullopt);

  // A second window for someone who may evaluate but not manage: the list is still shown, but the
  // shortcut is not taken and no create button exists.
  Rig evaluator;
  evaluator.backend.hold({"suppliers.evaluate"});
  evaluator.suppliers = kRegister;
  evaluator.backend.script();
  fw::Router other = homeRouter();
  auto& readOnly = evaluator.show(
      *Gtk::make_managed<app::office::OfficeSuppliersScreen>(evaluator.backend.container(), other), 1000, 800);
  ASSERT_TRUE(evaluator.waitShown("office-suppliers-row-a"));
  EXPECT_FALSE(readOnly.shortcuts().press(GDK_KEY_n, Gdk::CONTROL_MASK));
  EXPECT_FALSE(evaluator.find("office-appbar-action"));
  EXPECT_FALSE(evaluator.find("office-main-button"));
}

// At a width of 500 the pane has its compact layout. The second half replaces the pane while its
// request is still waiting, to see that the late answer touches nothing.
TEST(SupplierPane, ACompactWindowAndAPaneClosedDuringAToggle) {
  Rig rig;
  int reads = 0;
  rig.backend.server.on("GET", apptest::SupplyBackend::api("/suppliers/s1"), [&reads](const auto&) {
    ++reads;
    return LoopbackReply::json(200, std::string(R"({"supplier": )") + kAtlas + "}");
  });
  // The server keeps this answer back until releaseHeld(), which leaves the toggle unfinished for
  // as long as the test needs.
  rig.backend.server.on("PATCH", apptest::SupplyBackend::api("/suppliers/s1"),
                        LoopbackReply::heldUntilReleased(LoopbackReply::json(200, R"({"supplier": {"id": "s1"}})")));
  rig.backend.script();
  fw::Router router = homeRouter();
  auto* pane = Gtk::make_managed<app::office::SupplierDetailPane>(rig.backend.container(), router, "s1");
  rig.show(*pane, 500, 800);
  ASSERT_TRUE(rig.waitShown("supplier-heading"));
  ui_test::pumpPending();
  EXPECT_EQ(rig.find("supplier-online-note"), nullptr) << "no note on a compact window";
  // the identity comes last, folded
  auto* column = dynamic_cast<Gtk::Box*>(rig.find("supplier-evaluations")->get_parent());
  ASSERT_NE(column, nullptr);
  // The children come in packing order, so the last one is the lowest in the column.
  const auto children = column->get_children();
  auto* last = dynamic_cast<Gtk::Container*>(children.back());
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->get_name(), "office-more-info");
  EXPECT_NE(fw::ui::findWidget(*last, "supplier-identity"), nullptr);
  EXPECT_NE(fw::ui::findWidget(*last, "more-details"), nullptr);

  pane->toggleActive();
  // Waits until the request has reached the server and is being held; removing the pane earlier
  // might catch the toggle before anything was sent.
  ASSERT_TRUE(rig.waitFor([&] { return rig.backend.server.waitingCount() == 1; }));
  EXPECT_TRUE(pane->busy());
  const int before = reads;
  // Showing another widget takes the pane away. The held answer is released only after that, so it
  // arrives with no pane to report to.
  rig.show(*Gtk::make_managed<Gtk::Label>("elsewhere"), 500, 800);
  rig.backend.server.releaseHeld();
  // The condition never holds, so the loop runs for the full 300 ms. That gives a wrong snack or
  // refresh the time to appear; without it the two checks below could pass too early.
  ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_FALSE(rig.host.snackBars().showing()) << "no snack after the pane has gone";
  EXPECT_EQ(reads, before) << "no refresh after the pane has gone";
}

}  // namespace
