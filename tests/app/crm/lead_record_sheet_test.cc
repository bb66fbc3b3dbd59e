// The lead's record sheet under Xvfb against a loopback server: the line edited in place
// (what it sends, what it keeps, when it follows its parent), the people on a lead with
// their sheet, the status moves, the seven qualification lines, the conversion and the
// add-contact form, for a manager and for a reader.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <async/completer.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "app/support/auth_harness.h"
#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "components/fleet_form_input.h"
#include "components/fleet_form_sheet.h"
#include "components/url_opener_provider.h"
#include "data/crm/crm_lead_providers.h"
#include "data/crm/crm_log_providers.h"
#include "data/crm/crm_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "features/crm/crm_inline_field.h"
#include "features/crm/crm_people.h"
#include "features/crm/lead_record_sheet.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"
#include "json/json.h"

namespace leadsheet {

namespace {

using json = fw::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// 10:00 UTC, handed to the app as its clock by LeadRig, so nothing here depends on the day the
// tests run.
const auto kNow = std::chrono::sys_days(std::chrono::year(2026) / 3 / 4) + std::chrono::hours(10);

// What a fake save has seen and how it should end. The test and the running save share it through
// a shared_ptr, so the test can change the outcome between two saves.
struct FakeLine {
  std::vector<std::string> sent;
  // When set, a save stays unfinished until the test completes it, which makes the saving state
  // observable.
  std::shared_ptr<fw::Completer<bool>> gate;
  // Thrown once the gate has opened; null means that the save succeeds.
  std::exception_ptr failure;
  int afterSaves = 0;
};

// The arguments are taken by value so that they live in the coroutine and survive its wait. The
// text is recorded before waiting, so a test can count a save that is still running.
fw::Task<void> fakeLineSave(std::shared_ptr<FakeLine> fake, std::string text) {
  fake->sent.push_back(text);
  if (fake->gate) co_await fake->gate->wait();
  if (fake->failure) std::rethrow_exception(fake->failure);
}

// A window joined to a loopback backend and fixed providers. The server answers from `record` and
// writes what it receives to `bodies`, so a test changes the first to play a new server state and
// reads the second to see what was sent.
class LeadRig : public ui_test::PageWindow {
 public:
  LeadRig() {
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(std::string("en")));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
    o.push_back(app::orgTimezoneProvider.overrideWithValue(std::string("Africa/Algiers")));
    o.push_back(app::instantClockProvider.overrideWithValue(app::InstantClock([] { return kNow; })));
    o.push_back(app::localStoreProvider.overrideWith([](fw::Ref&) { return std::shared_ptr<app::LocalStore>(); }));
    // Reads `rights` at the time of asking and not now, so a test may replace them after building
    // the rig, as long as it does so before opening a sheet.
    o.push_back(app::hasOrgPermissionProvider.overrideWith(
        [this](fw::Ref&, const std::string& key) { return rights.count(key) > 0; }));
    o.push_back(app::crmMyIdProvider.overrideWithValue(std::optional<std::string>("u-me")));
    o.push_back(app::crmMyNameProvider.overrideWithValue(std::optional<std::string>("Amina")));
    // Keeps the address instead of opening it, and answers that it was opened.
    o.push_back(app::urlOpenerProvider.overrideWithValue(app::UrlOpener([this](std::string url) {
      opened.push_back(url);
      return yes();
    })));
    // The record is written out anew for each request, so a change to it shows at the next load.
    h.server.on("GET", "/api/v1/crm/leads/*",
                [this](const RecordedRequest&) { return LoopbackReply::json(200, record.dump()); });
    // Answers with the stored lead, not with what was sent, so its version stays 4 however many
    // saves are made. The tests that save several times rely on that.
    h.server.on("PATCH", "/api/v1/crm/leads/*", [this](const RecordedRequest& r) {
      bodies.push_back(json::parse(r.body));
      return LoopbackReply::json(200, json{{"lead", record["lead"]}}.dump());
    });
    // The body is recorded before the refusal, so a test can check what was sent in both outcomes.
    h.server.on("POST", "/api/v1/crm/leads/*", [this](const RecordedRequest& r) {
      bodies.push_back(json::parse(r.body));
      if (refuseConvert) return LoopbackReply::json(409, R"({"message":"Version conflict"})");
      return LoopbackReply::json(
          200, json{{"lead", record["lead"]}, {"customer", {{"id", "cust-9"}, {"name", "Batiplus"}}}}.dump());
    });
    // The client that a conversion names in its reply, for the record opened afterwards.
    h.server.on("GET", "/api/v1/crm/clients/*",
                LoopbackReply::json(200, R"({"client":{"id":"cust-9","name":"Batiplus"}})"));
    // The lists around a lead are empty, but they have an answer, so a sheet that loads them does
    // not meet an unknown route.
    h.server.on("GET", "/api/v1/crm/leads", LoopbackReply::json(200, R"({"leads":[]})"));
    h.server.on("GET", "/api/v1/crm/clients", LoopbackReply::json(200, R"({"clients":[]})"));
    h.server.on("GET", "/api/v1/crm/activities", LoopbackReply::json(200, R"({"activities":[],"total":0})"));
    h.server.on("GET", "/api/v1/crm/contacts", LoopbackReply::json(200, R"({"contacts":[]})"));
    h.server.on("GET", "/api/v1/crm/teammates", LoopbackReply::json(200, R"({"teammates":[]})"));
    h.server.on("POST", "/api/v1/crm/contacts", [this](const RecordedRequest& r) {
      bodies.push_back(json::parse(r.body));
      return LoopbackReply::json(201, R"({"contact":{"id":"p9","fullName":"New"}})");
    });
    // Echoes the changed fields with the id added, as a server that accepted them would.
    h.server.on("PATCH", "/api/v1/crm/contacts/*", [this](const RecordedRequest& r) {
      bodies.push_back(json::parse(r.body));
      json saved = json::parse(r.body);
      saved["id"] = "p1";
      return LoopbackReply::json(200, json{{"contact", saved}}.dump());
    });
  }
  // Open layers are closed from the top down and their pending work is run before the window
  // itself closes, while the host they sit on still exists.
  ~LeadRig() {
    while (auto* layer = host.topModal()) layer->close();
    ui_test::pumpPending();
    close();
  }
  // A named function instead of a coroutine lambda, whose captures could be gone by the time it
  // resumes.
  static fw::Task<bool> yes() { co_return true; }

  // Opens the sheet with only an id and a name, as from a list, then waits until it shows the
  // version of `record`, 4 by default. That is the sign that the full lead has come from the
  // server. The widget is managed, so its container owns it and the reference holds only while the
  // sheet is open.
  app::CrmLeadRecordSheet& sheet() {
    app::CrmLead lead;
    lead.id = "l1";
    lead.name = "Karim";
    auto& made = *Gtk::make_managed<app::CrmLeadRecordSheet>(h.container(), lead);
    show(made, 800, 1400);
    ui_test::pumpUntil([&] { return made.shownLead().version == record["lead"].value("version", 0); });
    return made;
  }
  // Gives null when no form came within the wait, which is why callers assert on it before use.
  app::FleetFormSheet* form() {
    ui_test::pumpUntil([&] { return findAs<app::FleetFormSheet>("fleet-form-sheet") != nullptr; });
    return findAs<app::FleetFormSheet>("fleet-form-sheet");
  }
  // Sends the focus-out event by hand, so the test does not depend on the display really moving
  // the focus. Freeing the event drops a reference to its window, so one is taken first; without
  // it the widget's own window would lose one.
  static void leave(Gtk::Widget& widget) {
    GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
    event->focus_change.in = FALSE;
    event->focus_change.window = widget.get_window() ? GDK_WINDOW(g_object_ref(widget.get_window()->gobj())) : nullptr;
    gtk_widget_send_focus_change(widget.gobj(), event);
    gdk_event_free(event);
    ui_test::pumpPending();
  }

  apptest::AuthHarness h;
  // A manager by default; the reader's test replaces the set.
  std::set<std::string> rights{"crm.manage"};
  json record =
      json{{"lead",
            {{"id", "l1"},
             {"name", "Karim"},
             {"companyName", "Batiplus"},
             {"phone", "0550 11 22 33"},
             {"status", "contacted"},
             {"source", "referral"},
             {"version", 4}}},
           {"activities", json::array()},
           {"deals", json::array()},
           {"contacts",
            json::array({{{"id", "p1"}, {"fullName", "Nadia"}, {"phone", "0661 22 33 44"}, {"buyingRole", "buyer"}}})}};
  // The parsed bodies of the POST and PATCH requests in order of arrival, whichever route they
  // came by, so the size is also the number of writes.
  std::vector<json> bodies;
  std::vector<std::string> opened;
  bool refuseConvert = false;
};

TEST(CrmInlineField, SendsOnlyAChangeAndKeepsWhatIsTyped) {
  LeadRig rig;
  auto fake = std::make_shared<FakeLine>();
  auto& field = *Gtk::make_managed<app::CrmInlineField>(
      rig.h.container(), "Company", std::string("Batiplus"), true,
      [fake](std::string text) { return fakeLineSave(fake, std::move(text)); }, [fake] { ++fake->afterSaves; });
  rig.show(field, 600, 200);
  Gtk::Entry& input = field.input();

  // Trimmed, this equals the present value, so neither Enter nor leaving the line may send it.
  input.set_text("  Batiplus ");
  input.activate();
  LeadRig::leave(input);
  EXPECT_TRUE(fake->sent.empty()) << "unchanged or only padded sends nothing";

  // Here there is no Enter: leaving the line is enough to save. The wait is needed because the
  // save ends in a later turn of the main loop.
  input.set_text("Batiplus SARL");
  LeadRig::leave(input);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !field.saving(); }));
  EXPECT_EQ(fake->sent, (std::vector<std::string>{"Batiplus SARL"})) << "leaving an edited line saves it";
  EXPECT_EQ(fake->afterSaves, 1);

  // The parent reloads with the saved value; the typed text equals it, so nothing more.
  field.update(std::string("Batiplus SARL"), true);
  input.set_text("");
  // Holds the next save open, so that the second Enter really arrives while the first is still
  // running.
  fake->gate = std::make_shared<fw::Completer<bool>>();
  input.activate();
  ASSERT_TRUE(field.saving());
  input.activate();
  EXPECT_EQ(fake->sent.size(), 2u) << "Enter while saving is ignored";
  EXPECT_EQ(fake->sent.back(), "") << "a cleared line sends the empty text";
  fake->gate->complete(true);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !field.saving(); }));
  // Without this the saves below would wait on a gate that has already been used.
  fake->gate.reset();

  const struct {
    std::exception_ptr failure;
    std::string shown;
  } failures[] = {
      {std::make_exception_ptr(app::ApiFailure(422, "Phone taken", std::nullopt)), "Phone taken"},
      {std::make_exception_ptr(app::ApiFailure(403, "nope", std::nullopt)), "Not in your role"},
      {std::make_exception_ptr(std::runtime_error("offline")), "Could not save."},
  };
  // Makes the empty text the present value, so "0550" counts as a change in each round.
  field.update(std::string(""), true);
  for (const auto& f : failures) {
    fake->failure = f.failure;
    input.set_text("0550");
    input.activate();
    ASSERT_TRUE(ui_test::pumpUntil([&] { return !field.saving(); }));
    EXPECT_EQ(field.errorText(), f.shown);
    // The typed text outlives a failure, so the user can try again without retyping it.
    EXPECT_EQ(input.get_text(), "0550");
    input.set_text("0551");
    EXPECT_EQ(field.errorText(), "") << "a key clears the error";
  }
}

TEST(CrmInlineField, FollowsItsParentOnlyWhileUntouched) {
  LeadRig rig;
  auto fake = std::make_shared<FakeLine>();
  // The fourth argument is false, which makes this a reader's line, and the callback run after a
  // save is left empty.
  auto& field = *Gtk::make_managed<app::CrmInlineField>(
      rig.h.container(), "Site", std::string("Oran"), false,
      [fake](std::string text) { return fakeLineSave(fake, std::move(text)); }, std::function<void()>());
  rig.show(field, 600, 200);
  EXPECT_FALSE(field.input().get_sensitive()) << "a reader's line takes no input";
  field.input().activate();
  EXPECT_TRUE(fake->sent.empty());
  // The second argument now allows editing. The line has not been touched, so it takes the new
  // value.
  field.update(std::string("Arzew"), true);
  EXPECT_EQ(field.input().get_text(), "Arzew");
  field.input().set_text("Bethioua");
  // The line now holds unsaved typing, and a reload arriving at that point must not wipe it.
  field.update(std::string("Mostaganem"), true);
  EXPECT_EQ(field.input().get_text(), "Bethioua") << "typed text stays";
}

TEST(CrmPersonRow, WhatsAppButtonsAndTheLeadIdOfTheLog) {
  const struct {
    std::optional<std::string> phone;
    std::optional<std::string> whatsapp;
    std::optional<std::string> customerId;
    bool whatsAppButton;
    // A leading 0 becomes 213: 0661 22 33 44 gives 213661223344. A number with + keeps its own
    // country code, and 5501234567, with neither, is used as it stands. The WhatsApp number goes
    // before the phone even when it is unusable: with "1234 5678" there is no button, although the
    // phone alone would give one.
    std::string opened;
  } cases[] = {
      {"0661 22 33 44", std::nullopt, std::nullopt, true, "https://wa.me/213661223344"},
      {"0661 22 33 44", "1234 5678", std::nullopt, false, ""},
      {std::nullopt, "+33 6 12 34 56 78", "c1", true, "https://wa.me/33612345678"},
      {"5501234567", std::nullopt, std::nullopt, true, "https://wa.me/5501234567"},
  };
  for (const auto& c : cases) {
    // A new rig for each case, so `opened` holds only the address from this click.
    LeadRig rig;
    app::CrmPerson person;
    person.id = "p1";
    person.fullName = "Nadia";
    person.phone = c.phone;
    person.whatsappNumber = c.whatsapp;
    person.customerId = c.customerId;
    auto& row = *Gtk::make_managed<app::CrmPersonRow>(rig.h.container(), person, std::string("l1"), [] {});
    rig.show(row, 600, 200);
    EXPECT_EQ(rig.find("crm-person-whatsapp-p1") != nullptr, c.whatsAppButton) << c.phone.value_or("-");
    // The call button depends on the phone alone, so the third person has WhatsApp but no call.
    EXPECT_EQ(rig.find("crm-person-call-p1") != nullptr, c.phone.has_value());
    if (!c.whatsAppButton) continue;
    rig.findAs<Gtk::Button>("crm-person-whatsapp-p1")->clicked();
    // The log sheet comes up after WhatsApp was opened, so once it is there the address has been
    // recorded.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return rig.findAs<Gtk::Widget>("crm-log-sheet") != nullptr; }));
    EXPECT_EQ(rig.opened, (std::vector<std::string>{c.opened}));
    ASSERT_TRUE(rig.findAs<Gtk::Widget>("crm-log-sheet"));
  }
}

TEST(CrmPersonSheet, SavesOnlyChangesAndReadersCannot) {
  LeadRig rig;
  app::CrmPerson person;
  person.id = "p1";
  person.fullName = "Nadia";
  person.jobTitle = "Buyer";
  person.email = "n@b.dz";
  person.buyingRole = "buyer";
  int changed = 0;
  auto& sheet = *Gtk::make_managed<app::CrmPersonSheet>(rig.h.container(), person, true, [&changed] { ++changed; });
  rig.show(sheet, 700, 900);
  // Saving an untouched sheet must not reach the server at all.
  sheet.save();
  ui_test::pumpPending();
  EXPECT_TRUE(rig.bodies.empty()) << "nothing changed, nothing sent";
  // Outer spaces are cut, a cleared field is sent as empty text so that the server clears it too,
  // and fields left alone do not appear in the body.
  sheet.input("jobTitle").set_text("  Head buyer ");
  sheet.input("email").set_text("");
  sheet.chooseRole("decision_maker");
  EXPECT_EQ(sheet.changes(), (json{{"jobTitle", "Head buyer"}, {"email", ""}, {"buyingRole", "decision_maker"}}));
  sheet.save();
  // Waits for both: the body is recorded before the reply has been handled, so its arrival alone
  // would be too early for the checks on the callback and the refilled input.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !sheet.saving() && rig.bodies.size() == 1; }));
  EXPECT_EQ(rig.bodies[0], (json{{"jobTitle", "Head buyer"}, {"email", ""}, {"buyingRole", "decision_maker"}}));
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(sheet.input("jobTitle").get_text(), "Head buyer") << "refilled from the saved person";

  LeadRig reader;
  // The right to edit comes in as the third argument here; this rig's `rights` still hold the
  // manager's.
  auto& readOnly = *Gtk::make_managed<app::CrmPersonSheet>(reader.h.container(), person, false, [] {});
  reader.show(readOnly, 700, 900);
  EXPECT_FALSE(readOnly.input("fullName").get_editable());
  EXPECT_FALSE(reader.findAs<Gtk::Button>("crm-person-save")->get_sensitive());
  // A reader gets the role as a line of text, and the chooser is not built at all.
  EXPECT_EQ(reader.find("crm-person-role"), nullptr);
  EXPECT_EQ(reader.findAs<Gtk::Label>("crm-person-role-line")->get_text(), "Role in the buy: Buyer");
}

TEST(CrmPersonSheet, NotesGrowToThreeLinesThenScrollAndSaveTheirLines) {
  LeadRig rig;
  app::CrmPerson person;
  person.id = "p1";
  person.fullName = "Nadia";
  auto& sheet = *Gtk::make_managed<app::CrmPersonSheet>(rig.h.container(), person, true, [] {});
  rig.show(sheet, 700, 900);
  auto* notes = rig.findAs<Gtk::TextView>("crm-person-field-notes");
  ASSERT_NE(notes, nullptr) << "the notes take more than one line";
  // The text box has to sit directly in the scroller, whose height is what the sheet makes room
  // for.
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(notes->get_parent());
  ASSERT_NE(scroller, nullptr);
  // The height it asks of the sheet at the sheet's width.
  const auto heightWith = [&](const char* text) {
    notes->get_buffer()->set_text(text);
    ui_test::pumpPending();
    int least = 0;
    int natural = 0;
    scroller->get_preferred_height_for_width(600, least, natural);
    return natural;
  };
  // The comparison below is between heights and not with pixel counts, so it holds for any font:
  // three lines must take more than one and a half times the height of one, and six no more than
  // three.
  const int one = heightWith("Calls after 10");
  const int three = heightWith("a\nb\nc");
  const int six = heightWith("a\nb\nc\nd\ne\nf");
  EXPECT_GT(three, one + one / 2) << "it grows with its lines";
  EXPECT_EQ(six, three) << "past three lines it scrolls";
  // Both start from a policy other than the expected one, so the check cannot pass on a value that
  // was never filled in.
  Gtk::PolicyType horizontal = Gtk::POLICY_NEVER;
  Gtk::PolicyType vertical = Gtk::POLICY_NEVER;
  scroller->get_policy(horizontal, vertical);
  EXPECT_EQ(vertical, Gtk::POLICY_AUTOMATIC) << "with a scrollbar to show it";
  // The last text measured is still in the box, and its line breaks reach the change unaltered.
  EXPECT_EQ(sheet.changes(), (json{{"notes", "a\nb\nc\nd\ne\nf"}}));
}

TEST(CrmLeadRecordSheet, AReaderSeesNoWritingControl) {
  LeadRig rig;
  // Set before the sheet is opened, because the sheet asks for the rights while it is built.
  rig.rights = {"crm.read"};
  rig.sheet();
  // The checks below are mostly for things that are absent, and would pass on a sheet that has not
  // loaded yet. The person's row shows that it has.
  ASSERT_TRUE(rig.waitShown("crm-person-p1"));
  // The status stays visible to a reader but cannot be pressed, while the controls that only write
  // are left out.
  EXPECT_FALSE(rig.findAs<Gtk::Button>("crm-lead-stage-qualified")->get_sensitive());
  EXPECT_EQ(rig.find("crm-lead-convert"), nullptr);
  EXPECT_EQ(rig.find("crm-lead-log"), nullptr);
  EXPECT_EQ(rig.find("crm-lead-new-deal"), nullptr);
  EXPECT_EQ(rig.find("crm-lead-add-person"), nullptr);
  auto* line = rig.findAs<app::CrmInlineField>("crm-lead-inline-phone");
  EXPECT_FALSE(line->input().get_sensitive());
  rig.findAs<Gtk::Button>("crm-lead-call")->clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !rig.opened.empty(); }));
  // Gives a log sheet the chance to appear before its absence is checked. A reader may call but
  // has no right to log the call.
  ui_test::pumpPending();
  EXPECT_EQ(rig.opened, (std::vector<std::string>{"tel:0550112233"}));
  EXPECT_EQ(rig.find("crm-log-sheet"), nullptr);
}

TEST(CrmLeadRecordSheet, MovesAndLinesSendTheVersion) {
  LeadRig rig;
  auto& sheet = rig.sheet();
  ASSERT_TRUE(rig.waitShown("crm-lead-stage-qualified"));
  sheet.move("qualified");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return rig.bodies.size() == 1; }));
  // The version of the loaded lead goes with the move, so the server can refuse it if someone else
  // has changed the lead since.
  EXPECT_EQ(rig.bodies[0], (json{{"status", "qualified"}, {"expectedVersion", 4}}));

  // lost: the present reason is offered, an empty one is refused
  rig.record["lead"]["lostReason"] = "Too far";
  // Makes the provider load again, and the wait that follows ends when the changed record has
  // reached the sheet.
  rig.h.container().invalidate(app::crmLeadRecordProvider("l1"));
  ui_test::pumpUntil([&] { return sheet.shownLead().lostReason.has_value(); });
  // Unlike the other moves, this one opens a form first and sends nothing until a reason is given.
  sheet.move("lost");
  auto* form = rig.form();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->input("lostReason")->text(), "Too far");
  form->input("lostReason")->setText("  ");
  form->submit();
  ui_test::pumpPending();
  // The refusal belongs to the field, not to the form as a whole, so the form's own error line
  // stays empty.
  EXPECT_EQ(form->errorLine().empty(), true);
  EXPECT_EQ(form->input("lostReason")->error(), "Required");
  form->input("lostReason")->setText("Price");
  form->submit();
  // The count going from 1 to 2 also shows that the refused attempt sent nothing.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return rig.bodies.size() == 2; }));
  EXPECT_EQ(rig.bodies[1], (json{{"status", "lost"}, {"lostReason", "Price"}, {"expectedVersion", 4}}));

  // back from lost: the old reason goes with the new status
  rig.record["lead"]["status"] = "lost";
  rig.h.container().invalidate(app::crmLeadRecordProvider("l1"));
  ui_test::pumpUntil([&] { return sheet.shownLead().status == "lost"; });
  sheet.move("contacted");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return rig.bodies.size() == 3; }));
  EXPECT_EQ(rig.bodies[2], (json{{"status", "contacted"}, {"lostReason", "Too far"}, {"expectedVersion", 4}}));

  std::size_t sent = rig.bodies.size();
  // Each line sends its own key and the version, nothing else. The version is 4 each time because
  // the rig's server never raises it.
  for (const char* key : app::CrmLeadRecordSheet::kInlineKeys) {
    auto* line = sheet.inlineField(key);
    line->input().set_text(std::string("new ") + key);
    line->input().activate();
    // The body arrives before the save is over, so the end of the save is awaited too before the
    // next line is edited.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return rig.bodies.size() == sent + 1 && !line->saving(); })) << key;
    json expected = json::object();
    expected[key] = std::string("new ") + key;
    expected["expectedVersion"] = 4;
    EXPECT_EQ(rig.bodies.back(), expected);
    sent = rig.bodies.size();
  }
}

TEST(CrmLeadRecordSheet, ConversionOpensTheClientOrLeavesTheLead) {
  // One new rig for each outcome, as a conversion that went through would leave the client's
  // record open over the lead.
  for (bool refused : {true, false}) {
    LeadRig rig;
    rig.refuseConvert = refused;
    auto& sheet = rig.sheet();
    ASSERT_TRUE(rig.waitShown("crm-lead-convert"));
    sheet.convert();
    // Conversion asks first, and the request goes out after the confirm button is pressed.
    ASSERT_TRUE(rig.waitShown("confirm"));
    rig.findAs<Gtk::Button>("confirm")->clicked();
    ASSERT_TRUE(ui_test::pumpUntil([&] { return !rig.bodies.empty(); }));
    EXPECT_EQ(rig.bodies[0], (json{{"expectedVersion", 4}}));
    if (refused) {
      ASSERT_TRUE(ui_test::pumpUntil([&] { return !rig.host.snackBars().text().empty(); }));
      // The server's own words are shown, and the convert button is still there, so the user can
      // try again on the same lead.
      EXPECT_EQ(rig.host.snackBars().text(), "Version conflict");
      EXPECT_TRUE(rig.shows("crm-lead-convert"));
    } else {
      // On success the new client's record opens, with the name the server gives for cust-9.
      ASSERT_TRUE(rig.waitShown("crm-client-record"));
      EXPECT_EQ(rig.findAs<Gtk::Label>("crm-record-name")->get_text(), "Batiplus");
    }
  }
}

TEST(CrmLeadRecordSheet, AddingAContactSendsTheLeadFirst) {
  LeadRig rig;
  auto& sheet = rig.sheet();
  ASSERT_TRUE(rig.waitShown("crm-lead-add-person"));
  sheet.addPerson();
  auto* form = rig.form();
  ASSERT_NE(form, nullptr);
  form->input("fullName")->setText(" Samir ");
  form->input("phone")->setText("0770 10 20 30");
  form->submit();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !rig.bodies.empty(); }));
  // The dumps are compared as text, so the body must match to the letter: the name is trimmed, and
  // fields left empty in the form are not sent.
  EXPECT_EQ(rig.bodies[0].dump(), (json{{"leadId", "l1"}, {"fullName", "Samir"}, {"phone", "0770 10 20 30"}}).dump());
}

}  // namespace

}  // namespace leadsheet

namespace leadsheet {

namespace {

TEST(CrmPersonSheet, ClosingReleasesItsSixInputs) {
  LeadRig rig;
  app::CrmPerson person;
  person.id = "p1";
  person.fullName = "Nadia";
  auto& sheet = *Gtk::make_managed<app::CrmPersonSheet>(rig.h.container(), person, true, [] {});
  rig.show(sheet, 700, 900);
  int released = 0;
  for (const char* key : app::CrmPersonSheet::kFieldKeys) {
    // The notes are a text view and not an entry, so both sides are brought to the common base
    // before one reference can hold either.
    Gtk::Widget& input = std::string_view(key) == "notes" ? static_cast<Gtk::Widget&>(sheet.notes()) : sheet.input(key);
    // GLib calls this when the input is disposed of, without keeping it alive as a normal
    // reference would. The lambda captures nothing, so it can serve as a C callback, and the
    // counter travels as the data pointer.
    g_object_weak_ref(
        G_OBJECT(input.gobj()), [](gpointer count, GObject*) { ++*static_cast<int*>(count); }, &released);
  }
  // Closing the window has to take the sheet and its inputs with it. An input that something else
  // kept alive would not be counted, and the total would stay below six.
  rig.close();
  EXPECT_EQ(released, 6);
}

}  // namespace

}  // namespace leadsheet
