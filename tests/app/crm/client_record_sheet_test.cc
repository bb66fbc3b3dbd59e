// The client's record sheet and its custom fields section under Xvfb: what a field sends
// when it is left, confirmed, emptied or added, how a refused save and a reader look, a
// section that goes while it saves, and the sheet against a loopback server (the journal
// rows, the contact form, the call bar with a test launcher, a record that cannot load).
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <async/completer.h>
#include <async/spawn.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "app/support/auth_harness.h"
#include "json/json.h"
#include "base/i18n/locale_provider.h"
#include "base/time/iso_instant.h"
#include "components/fleet_form_input.h"
#include "components/fleet_form_sheet.h"
#include "components/url_opener_provider.h"
#include "data/crm/crm_log_providers.h"
#include "data/crm/crm_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "features/crm/client_record_parts.h"
#include "features/crm/client_record_sheet.h"
#include "features/crm/crm_fields_section.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace record {

namespace {

using json = fw::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// Ten in the morning UTC on 4 March 2026, which is 11:00 in the Algiers zone the rig sets. The
// rig's clock and the sample log entry both start from it.
const auto kNow = std::chrono::sys_days(std::chrono::year(2026) / 3 / 4) + std::chrono::hours(10);

// Walks depth first, a parent before its children and children in container order, so the texts
// come out in the order a test can compare as a list. A widget with the right name that is not a
// label is passed over.
void collect(Gtk::Widget& root, const std::string& name, std::vector<std::string>& texts) {
  if (root.get_name() == name)
    if (auto* label = dynamic_cast<Gtk::Label*>(&root)) texts.push_back(label->get_text());
  if (auto* container = dynamic_cast<Gtk::Container*>(&root))
    for (Gtk::Widget* child : container->get_children()) collect(*child, name, texts);
}

app::CrmClient client(std::string id, std::string name, std::optional<std::string> phone = std::nullopt) {
  app::CrmClient made;
  made.id = std::move(id);
  made.name = std::move(name);
  made.phone = std::move(phone);
  return made;
}

// A save action that records each patch, can be held open, and fails on demand.
struct FakeSave {
  // Patches are noted on arrival, so refused and still waiting saves count as well.
  std::vector<json> patches;
  bool fail = false;
  // While this is null a save runs straight through; with a completer set, it waits until the test
  // completes it.
  std::shared_ptr<fw::Completer<bool>> gate;
  // Stands for the server's copy of the fields: patches are merged into it and the whole of it is
  // the answer.
  json stored = json::object();
};

// Both parameters are taken by value, so the coroutine's frame keeps the fake and the patch alive
// while it waits at the gate. The steps run in a fixed order: note the patch, wait, fail, and
// merge last, which means a refused save leaves stored untouched.
fw::Task<json> fakeSave(std::shared_ptr<FakeSave> fake, json patch) {
  fake->patches.push_back(patch);
  if (fake->gate) co_await fake->gate->wait();
  if (fake->fail) throw std::runtime_error("refused");
  for (const auto& [key, value] : patch.items()) {
    // A null removes the key instead of storing a null, which is how an emptied field vanishes
    // from the answer.
    if (value.is_null())
      fake->stored.erase(key);
    else
      fake->stored[key] = value;
  }
  co_return fake->stored;
}

// A window joined to a loopback server and a set of provider overrides. Tests change its public
// fields to steer it: the handlers and overrides capture this and read rights, record, recordFails
// and launches when they are called, so a value set after construction still counts if it is set
// before the sheet asks.
class RecordRig : public ui_test::PageWindow {
 public:
  RecordRig() {
    h.storeTokens();
    // The overrides are added here because section and sheet are the first in this class to ask
    // the harness for its container.
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(std::string("en")));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
    o.push_back(app::orgTimezoneProvider.overrideWithValue(std::string("Africa/Algiers")));
    o.push_back(app::instantClockProvider.overrideWithValue(app::InstantClock([] { return kNow; })));
    // There is no local store in this rig, which leaves the loopback server as the source of the
    // record. The offline test at the end of the file works with a real store instead.
    o.push_back(app::localStoreProvider.overrideWith([](fw::Ref&) { return std::shared_ptr<app::LocalStore>(); }));
    o.push_back(app::hasOrgPermissionProvider.overrideWith(
        [this](fw::Ref&, const std::string& key) { return rights.count(key) > 0; }));
    o.push_back(app::crmMyIdProvider.overrideWithValue(std::optional<std::string>("u-me")));
    o.push_back(app::crmMyNameProvider.overrideWithValue(std::optional<std::string>("Amina")));
    // The address is noted before the answer is given, so a launch that reports failure still
    // appears in opened.
    o.push_back(app::urlOpenerProvider.overrideWithValue(app::UrlOpener([this](std::string url) {
      opened.push_back(url);
      return answer(launches);
    })));
    h.server.on("GET", "/api/v1/crm/clients/*", [this](const RecordedRequest&) {
      if (recordFails) return LoopbackReply::json(500, R"({})");
      return LoopbackReply::json(200, record.dump());
    });
    // The patch is recorded but not merged: the reply carries the client as it stands in record.
    h.server.on("PATCH", "/api/v1/crm/clients/*", [this](const RecordedRequest& r) {
      patches.push_back(json::parse(r.body));
      return LoopbackReply::json(200, json{{"client", record["client"]}}.dump());
    });
    h.server.on("GET", "/api/v1/crm/clients", LoopbackReply::json(200, R"({"clients":[]})"));
    h.server.on("GET", "/api/v1/crm/contacts", LoopbackReply::json(200, R"({"contacts":[]})"));
    h.server.on("GET", "/api/v1/crm/teammates", LoopbackReply::json(200, R"({"teammates":[]})"));
  }
  // The window belongs to the base class, which is destroyed after this class's members. Closing
  // the layers and the page here takes the widgets down while the harness, its container and the
  // captured fields still exist. Pumping in between lets the closed layers finish first.
  ~RecordRig() {
    while (auto* layer = host.topModal()) layer->close();
    ui_test::pumpPending();
    close();
  }

  // A coroutine with a parameter by value keeps its own copy in its frame. Written as a capturing
  // lambda it would depend on the lambda object outliving the task.
  static fw::Task<bool> answer(bool value) { co_return value; }

  // Shows a fields section whose saves go to a fresh FakeSave, reachable through fake. The
  // reference returned is to a managed widget that the window takes over, so it must not be used
  // once the window is closed.
  app::CrmFieldsSection& section(json fields, bool canEdit) {
    fake = std::make_shared<FakeSave>();
    fake->stored = fields;
    // The action holds its own share of the fake, so a save still running does not lose it when
    // fake is replaced.
    app::CrmFieldsSection::Save save = [held = fake](json patch) { return fakeSave(held, std::move(patch)); };
    auto* made = Gtk::make_managed<app::CrmFieldsSection>(h.container(), fields, std::move(save), canEdit);
    show(*made, 700, 600);
    return *made;
  }
  // The client passed in is what the sheet opens with; the record it then loads comes from the GET
  // handler, so a test can give the two different values and tell them apart.
  app::CrmClientRecordSheet& sheet(app::CrmClient client) {
    auto& made = *Gtk::make_managed<app::CrmClientRecordSheet>(h.container(), std::move(client));
    show(made, 700, 1000);
    return made;
  }
  // Delivers a focus-out event straight to the widget, so the test does not depend on the display
  // moving the real focus. Pending work is pumped before returning, which lets a save that this
  // sets off get started.
  static void leave(Gtk::Widget& widget) {
    GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
    event->focus_change.in = FALSE;
    // gdk_event_free drops a reference on the event's window, so one is taken here; without it the
    // widget's own window would lose a reference at each call. A widget without a window gets
    // null.
    event->focus_change.window = widget.get_window() ? GDK_WINDOW(g_object_ref(widget.get_window()->gobj())) : nullptr;
    gtk_widget_send_focus_change(widget.gobj(), event);
    gdk_event_free(event);
    ui_test::pumpPending();
  }
  // A missing label and an empty one both give an empty string, so use shows or find where the
  // difference matters.
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : "";
  }

  apptest::AuthHarness h;
  // The default is a manager; tests for readers replace the whole set.
  std::set<std::string> rights{"crm.manage"};
  std::shared_ptr<FakeSave> fake;
  json record = json{{"client", {{"id", "c1"}, {"name", "Cosider"}, {"phone", "0550 12 34 56"}}}};
  bool recordFails = false;
  std::vector<json> patches;
  std::vector<std::string> opened;
  bool launches = true;
};

TEST(CrmFieldsSection, SavesOnlyWhatChangedWhenLeftOrConfirmed) {
  RecordRig rig;
  auto& section = rig.section(json{{"payment_terms", "30 days"}, {"credit", 2}}, true);
  Gtk::Entry& terms = *section.editor("payment_terms");
  Gtk::Entry& credit = *section.editor("credit");
  EXPECT_EQ(credit.get_input_purpose(), Gtk::INPUT_PURPOSE_NUMBER);

  RecordRig::leave(terms);
  // The padding is trimmed before the comparison with the stored answer, so "30 days  " still
  // equals "30 days".
  terms.set_text("30 days  ");
  RecordRig::leave(terms);
  EXPECT_TRUE(rig.fake->patches.empty()) << "an unchanged field, or one only padded, sends nothing";

  terms.set_text("45 days");
  RecordRig::leave(terms);
  // Waiting for busy to end as well as for the patch matters: the fake notes the patch first, and
  // the section takes up the answer after that.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !section.busy() && rig.fake->patches.size() == 1; }));
  EXPECT_EQ(rig.fake->patches[0], (json{{"payment_terms", "45 days"}}));

  // The stored credit is a number, and the comma is read as a decimal sign: "3,5" goes out as the
  // number 3.5, not as text.
  credit.set_text("3,5");
  credit.activate();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !section.busy() && rig.fake->patches.size() == 2; }));
  EXPECT_EQ(rig.fake->patches[1], (json{{"credit", 3.5}}));
  EXPECT_EQ(credit.get_text(), "3.5") << "the editor shows what was stored";

  // Blanks alone count as empty. The patch then carries a null, the fake drops the key, and the
  // row disappears with the answer.
  terms.set_text("  ");
  terms.activate();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !section.busy() && rig.fake->patches.size() == 3; }));
  EXPECT_EQ(rig.fake->patches[2], (json{{"payment_terms", nullptr}}));
  EXPECT_EQ(rig.find("crm-fields-payment_terms"), nullptr) << "an emptied field is removed";
}

TEST(CrmFieldsSection, AddsANewFieldAndKeepsARefusedAnswer) {
  RecordRig rig;
  auto& section = rig.section(json::object(), true);
  EXPECT_TRUE(rig.shows("crm-fields-empty"));
  ASSERT_TRUE(rig.press("crm-fields-add"));
  EXPECT_FALSE(rig.shows("crm-fields-add"));
  // The key is made from the typed label: letters are lowered and the run of two spaces becomes a
  // single underscore, giving payment_terms.
  section.newKeyEditor().set_text("Payment  Terms");
  section.newValueEditor().set_text("007");
  ASSERT_TRUE(rig.press("crm-fields-new-save"));
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !section.busy() && !section.adding(); }));
  EXPECT_EQ(rig.fake->patches.at(0), (json{{"payment_terms", "007"}})) << "a new answer with a leading zero stays text";
  EXPECT_TRUE(rig.shows("crm-fields-payment_terms"));
  EXPECT_EQ(section.newKeyEditor().get_text(), "");
  EXPECT_TRUE(rig.shows("crm-fields-add"));

  // The fake notes a patch before it throws, so the count of patches rises on a refused save too
  // and can be waited for below.
  rig.fake->fail = true;
  Gtk::Entry& terms = *section.editor("payment_terms");
  terms.set_text("60 days");
  terms.activate();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !section.busy() && rig.fake->patches.size() == 2; }));
  EXPECT_EQ(section.errorText(), "That answer did not save.");
  EXPECT_EQ(terms.get_text(), "60 days") << "the typed text stays for another try";

  section.openAdding();
  section.newKeyEditor().set_text("Volume");
  // In a new field, plain digits become a number, so 42 is sent without quotes, while the "007"
  // above had to stay text or lose its zeros.
  section.newValueEditor().set_text("42");
  section.addOne();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !section.busy() && rig.fake->patches.size() == 3; }));
  EXPECT_EQ(rig.fake->patches[2], (json{{"volume", 42}}));
  EXPECT_TRUE(section.adding()) << "a failed add keeps the row open with both texts";
  EXPECT_EQ(section.newValueEditor().get_text(), "42");
}

TEST(CrmFieldsSection, AReaderSeesAnswersOnly) {
  RecordRig rig;
  auto& section = rig.section(json{{"site", "Oran"}, {"blank_note", ""}, {"vip", true}}, false);
  // Lets the section finish laying out before the checks, since shows and get_mapped depend on
  // widgets being mapped.
  ui_test::pumpPending();
  EXPECT_FALSE(rig.shows("crm-fields-add"));
  EXPECT_FALSE(section.editor("site")->get_editable());
  EXPECT_FALSE(rig.findAs<Gtk::Switch>("crm-fields-bool")->get_sensitive());
  auto* blank = rig.find("crm-fields-blank_note");
  // The row is checked for null first because the lookups that follow dereference it.
  ASSERT_NE(blank, nullptr);
  EXPECT_TRUE(fw::ui::findWidget(*blank, "crm-fields-dash")->get_mapped()) << "an empty answer reads as a dash";
  EXPECT_FALSE(fw::ui::findWidget(*blank, "crm-fields-field")->get_mapped());
  EXPECT_FALSE(fw::ui::findWidget(*rig.find("crm-fields-site"), "crm-fields-dash")->get_mapped());
  // Leaving a field is what makes an editable section save a change; for a reader it must send
  // nothing.
  RecordRig::leave(*section.editor("site"));
  EXPECT_TRUE(rig.fake->patches.empty());
}

// Covers a section destroyed with a save still waiting. The gate holds the save open, closing the
// window must let go of all five editors, and opening the gate afterwards resumes the coroutine
// with no section left to update.
TEST(CrmFieldsSection, GoneWhileSavingTouchesNothingAndReleasesEveryEditor) {
  RecordRig rig;
  auto& section = rig.section(json{{"a", "1x"}, {"b", "2x"}, {"c", "3x"}}, true);
  int released = 0;
  std::vector<Gtk::Entry*> editors{section.editor("a"), section.editor("b"), section.editor("c"),
                                   &section.newKeyEditor(), &section.newValueEditor()};
  // The weak reference does not keep the entry alive and reports once when it is disposed. The
  // callback is a plain C function pointer, so the lambda captures nothing and reaches the counter
  // through its data argument.
  for (Gtk::Entry* entry : editors)
    g_object_weak_ref(G_OBJECT(entry->gobj()), [](gpointer count, GObject*) { ++*static_cast<int*>(count); },
                      &released);
  // The gate has to be in place before activate, otherwise the save would run through at once and
  // busy would already be over.
  rig.fake->gate = std::make_shared<fw::Completer<bool>>();
  section.editor("a")->set_text("changed");
  section.editor("a")->activate();
  ASSERT_TRUE(section.busy());
  rig.close();
  EXPECT_EQ(released, 5) << "three editors and the two of the new field";
  // The save continues here, after its section has gone, and must not lead to a second patch.
  rig.fake->gate->complete(true);
  ui_test::pumpPending();
  EXPECT_EQ(rig.fake->patches.size(), 1u);
}

TEST(CrmClientRecordParts, JournalTexts) {
  // The last row has no label of its own and falls back to the raw action code.
  const struct {
    std::string action;
    std::string label;
  } actions[] = {{"customer.update", "Record updated"},
                 {"customer.phone_linked", "Number saved"},
                 {"customer.merge", "customer.merge"}};
  for (const auto& a : actions) EXPECT_EQ(app::crmChangeActionLabel(a.action, "en"), a.label);
  // A missing value and an empty one read the same, as a dash.
  EXPECT_EQ(app::crmChangeValueText(std::nullopt), "—");
  EXPECT_EQ(app::crmChangeValueText(std::string()), "—");
  // A full timestamp is cut to its day, a bare day stays as it is, and text that merely begins
  // with digits, such as "0550 12", is not taken for a date.
  EXPECT_EQ(app::crmChangeValueText(std::string("2027-06-30T00:00:00Z")), "2027-06-30");
  EXPECT_EQ(app::crmChangeValueText(std::string("2027-06-30")), "2027-06-30");
  EXPECT_EQ(app::crmChangeValueText(std::string("0550 12")), "0550 12");
}

TEST(CrmClientRecordSheet, ShowsTheJournalAndTheLog) {
  RecordRig rig;
  // The first change has an author, one known field and one unknown field, each with one side
  // missing; the second has neither author nor fields. Between them they reach the fallbacks
  // checked below.
  rig.record = json{{"client", {{"id", "c1"}, {"name", "Cosider"}, {"callCount", 3}, {"orderCount", 0},
                                {"clientCode", "C-42"}, {"customFields", {{"payment_terms", "30 days"}}}}},
                    {"activities", json::array({{{"id", "a1"}, {"kind", "call"}, {"summary", "Asked for prices"},
                                                 {"occurredAt", app::isoInstant(kNow - std::chrono::hours(3))}}})},
                    {"changes", json::array({{{"id", "k1"},
                                              {"action", "customer.update"},
                                              {"at", "2026-03-01T09:30:00Z"},
                                              {"byName", "Amina"},
                                              {"fields", json::array({{{"field", "gerantIdExpiresAt"},
                                                                       {"after", "2027-06-30T00:00:00Z"}},
                                                                      {{"field", "madeUp"}, {"before", "x"}}})}},
                                             {{"id", "k2"}, {"action", "customer.merge"}, {"at", "2026-03-02T09:30:00Z"}}})}};
  // The sheet opens with "Cos" so that "Cosider" in the heading can only have come from the loaded
  // record.
  rig.sheet(client("c1", "Cos"));
  ASSERT_TRUE(rig.waitShown("crm-change-k1"));
  EXPECT_EQ(rig.text("crm-record-name"), "Cosider");
  auto* k1 = rig.find("crm-change-k1");
  // 09:30 UTC is shown as 10:30, in the organisation's zone.
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(*k1, "crm-change-head")->get_text(),
            "Record updated · by Amina · 2026-03-01 10:30");
  std::vector<std::string> lines;
  collect(*k1, "crm-change-field", lines);
  // The missing side of a change becomes a dash, on the left for a field newly set and on the
  // right for one removed. A field without a translation shows its key, as the dictionary does for
  // unknown keys.
  EXPECT_EQ(lines, (std::vector<std::string>{"ID card valid until: — → 2027-06-30", "crmField_madeUp: x → —"}));
  // With no name given, the "by" part is left out together with its separator.
  EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Label>(*rig.find("crm-change-k2"), "crm-change-head")->get_text(),
            "customer.merge · 2026-03-02 10:30");
  EXPECT_TRUE(rig.shows("crm-entry-a1"));
  EXPECT_TRUE(rig.shows("crm-log-again"));
  EXPECT_FALSE(rig.shows("crm-journal-offline"));
  EXPECT_TRUE(rig.shows("crm-fields-payment_terms"));
}

TEST(CrmClientRecordSheet, AFailedLoadKeepsTheOpeningClient) {
  RecordRig rig;
  // Set before the sheet is built, so its first request is already answered with a 500.
  rig.recordFails = true;
  rig.rights = {"crm.read"};
  rig.sheet(client("c1", "Cosider from the list", "0550123456"));
  ASSERT_TRUE(rig.waitShown("crm-record-failed"));
  EXPECT_EQ(rig.text("crm-record-failed"), "The record could not be loaded");
  // The client given at opening carries a name the server never sends, which shows that the failed
  // load did not blank the sheet.
  EXPECT_EQ(rig.text("crm-record-name"), "Cosider from the list");
  EXPECT_FALSE(rig.shows("crm-edit-contact"));
  EXPECT_FALSE(rig.shows("crm-log-again"));
  EXPECT_FALSE(rig.shows("crm-record-journal") && rig.find("crm-change-k1"));
}

TEST(CrmClientRecordSheet, TheContactFormSendsEverySixFieldsEmptiedAsNull) {
  RecordRig rig;
  app::CrmClient opening = client("c1", "Cosider", "0550");
  opening.contactName = "Ali";
  opening.email = "a@b.dz";
  auto& sheet = rig.sheet(opening);
  ASSERT_TRUE(rig.waitShown("crm-edit-contact"));
  sheet.editContact();
  // The form does not have to be there when editContact returns, so the test waits for it before
  // looking it up.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return rig.findAs<app::FleetFormSheet>("fleet-form-sheet") != nullptr; }));
  auto* form = rig.findAs<app::FleetFormSheet>("fleet-form-sheet");
  EXPECT_EQ(form->input("phone")->text(), "0550");
  for (const char* key : {"phone", "contactName", "contactPhone", "email", "address", "notes"})
    form->input(key)->setText("");
  form->submit();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !rig.patches.empty(); }));
  // The form sends its full set and not a difference: contactPhone, address and notes were empty
  // from the start and still go out as nulls.
  EXPECT_EQ(rig.patches[0], (json{{"phone", nullptr},
                                  {"contactName", nullptr},
                                  {"contactPhone", nullptr},
                                  {"email", nullptr},
                                  {"address", nullptr},
                                  {"notes", nullptr}}));
}

// Each row gives the rights, the number, the opener's answer and the button pressed, then what
// must follow. The log sheet appears only when the launch succeeded and the user may manage. For
// WhatsApp the leading 0 is replaced by 213, so 0550 12 34 56 becomes 213550123456. The number
// 12345678 can be dialled but yields no WhatsApp address, so nothing is opened and the message
// appears.
TEST(CrmClientRecordSheet, TheCallBarLaunchesAndLogsOnlyForManagers) {
  const struct {
    std::set<std::string> rights;
    std::string number;
    bool launches;
    const char* button;
    std::vector<std::string> opened;
    bool logSheet;
    std::string snack;
  } cases[] = {
      {{"crm.manage"}, "0550 12 34 56", true, "crm-call", {"tel:0550123456"}, true, ""},
      {{"crm.read"}, "0550 12 34 56", true, "crm-whatsapp", {"https://wa.me/213550123456"}, false, ""},
      {{"crm.manage"}, "0550 12 34 56", false, "crm-call", {"tel:0550123456"}, false, "This phone cannot place calls."},
      {{"crm.manage"}, "12345678", true, "crm-whatsapp", {}, false, "This phone cannot place calls."},
      {{"crm.read"}, "12345678", true, "crm-call", {"tel:12345678"}, false, ""},
  };
  for (const auto& c : cases) {
    // A new rig for each row, because opened addresses, snack bars and sheets would otherwise
    // carry over.
    RecordRig rig;
    rig.rights = c.rights;
    rig.launches = c.launches;
    // The number is set both in the record and in the opening client, so the outcome does not
    // depend on whether the load has finished by the time of the click.
    rig.record["client"]["phone"] = c.number;
    rig.sheet(client("c1", "Cosider", c.number));
    ASSERT_TRUE(rig.waitShown(c.button));
    EXPECT_TRUE(rig.findAs<Gtk::Button>("crm-call")->get_sensitive());
    EXPECT_TRUE(rig.findAs<Gtk::Button>("crm-whatsapp")->get_sensitive());
    rig.findAs<Gtk::Button>(c.button)->clicked();
    // The result is ignored on purpose of the table: rows that expect neither a message nor a
    // sheet wait out the full 1500 ms, and the checks below then decide.
    ui_test::pumpUntil([&] { return !rig.host.snackBars().text().empty() || rig.find("crm-log-sheet"); },
                       std::chrono::milliseconds(1500));
    EXPECT_EQ(rig.opened, c.opened) << c.button << " " << c.number;
    EXPECT_EQ(rig.find("crm-log-sheet") != nullptr, c.logSheet) << c.button << " " << c.number;
    EXPECT_EQ(rig.host.snackBars().text(), c.snack) << c.button << " " << c.number;
  }
}

TEST(CrmClientRecordSheet, WithoutANumberBothButtonsAreOff) {
  RecordRig rig;
  // The rig's default record has a phone, which would switch the buttons on once it loaded, so it
  // is removed there too.
  rig.record["client"].erase("phone");
  rig.sheet(client("c1", "Cosider"));
  ASSERT_TRUE(rig.waitShown("crm-call"));
  EXPECT_FALSE(rig.findAs<Gtk::Button>("crm-call")->get_sensitive());
  EXPECT_FALSE(rig.findAs<Gtk::Button>("crm-whatsapp")->get_sensitive());
}

}  // namespace

}  // namespace record

#include "app/data/shared_data_rig.h"

namespace record {

namespace {

using shared_data::DataRig;
using shared_data::kOrg;

// With the server out of reach, a record is composed from a real store and a contact edit
// is queued in the outbox.
TEST(CrmClientRecordSheet, OfflineTheRecordComesFromTheStoreAndTheEditIsQueued) {
  // This test uses its own data rig in place of RecordRig: the store here is real and the server
  // cannot be reached. The page is declared after the rig and so is destroyed before it.
  DataRig data;
  data.goOffline();
  data.withStore();
  data.extraOverrides.push_back(app::localeProvider.overrideWithValue(std::string("en")));
  data.extraOverrides.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>(kOrg)));
  data.extraOverrides.push_back(
      app::hasOrgPermissionProvider.overrideWith([](fw::Ref&, const std::string& key) { return key == "crm.manage"; }));
  data.extraOverrides.push_back(app::crmMyIdProvider.overrideWithValue(std::optional<std::string>("u-me")));
  // Both collections are marked ready before the sheet is built, so it can compose the record from
  // the store.
  data.markReady("customers");
  data.markReady("crmActivities");
  // The row has no email and no contactName, so finding either of them in it later proves that the
  // edit wrote it.
  data.putServerRow("customers", json{{"id", "c1"}, {"name", "Cosider"}, {"phone", "0550"}, {"version", 1}});
  ui_test::PageWindow page;
  auto& sheet = *Gtk::make_managed<app::CrmClientRecordSheet>(data.container(), client("c1", "Cosider"));
  page.show(sheet, 700, 1000);
  ASSERT_TRUE(page.waitShown("crm-journal-offline"));
  EXPECT_EQ(page.findAs<Gtk::Label>("crm-journal-offline")->get_text(),
            "Offline: the change journal lives on the server, not in the phone.");
  EXPECT_TRUE(page.shows("crm-journal-empty")) << "no journal rows from the store";
  sheet.editContact();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return page.findAs<app::FleetFormSheet>("fleet-form-sheet") != nullptr; }));
  auto* form = page.findAs<app::FleetFormSheet>("fleet-form-sheet");
  form->input("contactName")->setText("Ali");
  form->submit();
  // The edit goes through the real store before it reaches the outbox, and the wait is given a
  // limit of eight seconds.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return data.outboxCount() == 1; }, std::chrono::seconds(8)));
  // The local row already shows the edit while the change is still queued and unsent.
  const auto row = data.row("customers", "c1");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->data.value("contactName", ""), "Ali");
  // The email field was never touched, yet it is now present as a null: the form's empty fields
  // are written along with the typed one.
  EXPECT_TRUE(row->data.contains("email") && row->data["email"].is_null());
  while (auto* layer = page.host.topModal()) layer->close();
  // The layers are closed first, then the page, all while the data rig and its container are still
  // alive.
  page.close();
}

}  // namespace

}  // namespace record
