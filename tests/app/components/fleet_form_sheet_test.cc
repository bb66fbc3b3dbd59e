/*
 * Drives the fleet form sheet, the confirm dialog and runFleetWrite in a real window, and checks
 * both what is on screen and what the caller gets back. open() spawns the form as a task and
 * record() stores its answer in result_, so an empty result_ means the form has not ended. Each
 * submit lands in submitted_ and then meets the outcome the test chose: success, a thrown error,
 * or a Completer that holds the save open. Opening, closing and saving finish in the event loop,
 * so the tests pump it until a condition holds before they go on.
 */
#include <async/completer.h>
#include <async/spawn.h>
#include <engine/messenger.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <state/state.h>
#include <ui/date_picker.h>
#include <ui/dropdown.h>
#include <ui/find_widget.h>
#include <ui/icon_button.h>
#include <ui/modal_layer.h>
#include <ui/text_field.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/platform/messenger_provider.h"
#include "components/confirm_fleet_action.h"
#include "components/fleet_form_input.h"
#include "components/fleet_form_sheet.h"
#include "components/phone_contacts.h"
#include "components/phone_source_sheet.h"
#include "components/run_fleet_write.h"
#include "framework/ui/ui_test_support.h"

namespace {

using app::FleetField;
using app::FleetFieldKind;
using app::FleetFormResult;

// Awaits the task and writes its answer through the pointer, which must stay valid until then. If
// the task throws, the result stays empty, so a wait for it fails instead of seeing a false
// answer.
fw::Task<void> record(fw::Task<bool> task, std::optional<bool>* result) { *result = co_await std::move(task); }

// The co_return makes this a coroutine, so the error comes out when the task is awaited, as with a
// failing save, and not at the call. The pointer must not be null.
fw::Task<void> failWith(std::exception_ptr error) {
  std::rethrow_exception(error);
  co_return;
}

// The gate is taken by value and lives in the coroutine's frame. Its copies share one state, so
// completing the test's own copy releases this wait.
fw::Task<void> waitFor(fw::Completer<int> gate) { co_await gate.wait(); }

fw::Task<void> succeed() { co_return; }

// A window with a page button, a fleet form opened from it, and every submit recorded.
class FleetFormSheetTest : public ::testing::Test {
 protected:
  // The window is really shown, because the tests rely on keyboard focus and on labels being
  // mapped.
  void SetUp() override {
    page_.pack_start(button_, Gtk::PACK_SHRINK);
    host_.setContent(page_);
    window_.set_default_size(480, 720);
    window_.add(host_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
  }

  // The form's task writes into this fixture: it must have ended before the fixture goes.
  void TearDown() override {
    while (auto* layer = host_.topModal()) layer->close();
    // Tests that do not open the form leave result_ empty for good; opened_ keeps this wait from
    // running out for them.
    EXPECT_TRUE(ui_test::pumpUntil([&] { return !opened_ || result_.has_value(); }));
  }

  // Opens the form; each submit is recorded and then runs `outcome` (success when empty).
  app::FleetFormSheet& open(std::vector<FleetField> fields, std::function<fw::Task<void>()> outcome = {}) {
    // A plain function that returns a task, not a coroutine: the values are recorded at the call
    // itself, so a save that fails or waits still leaves its entry.
    auto submit = [this, outcome](FleetFormResult values) -> fw::Task<void> {
      submitted_.push_back(std::move(values));
      if (outcome) return outcome();
      return succeed();
    };
    opened_ = true;
    // Cleared before the form is spawned, or the answer of an earlier round would make closed()
    // true too soon.
    result_.reset();
    fw::spawn(record(app::showFleetFormSheet(button_, container_, std::move(fields), submit, "Licence"), &result_),
              "form: ");
    // The form appears through the event loop, so the sheet can be looked up only after this wait.
    EXPECT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(host_, "fleet-form-sheet") != nullptr; }));
    return *fw::ui::findWidgetAs<app::FleetFormSheet>(host_, "fleet-form-sheet");
  }

  fw::ui::TextField& textField(const std::string& key) {
    auto* field = fw::ui::findWidgetAs<fw::ui::TextField>(host_, "ff-" + key);
    // The ASSERT macros return nothing and cannot stand in a function that returns a reference,
    // hence EXPECT here.
    EXPECT_NE(field, nullptr) << key;
    return *field;
  }

  // Both halves are needed: an answer alone does not show that the layer has gone, and the next
  // round looks its sheet up by name.
  bool closed() { return result_.has_value() && host_.openModals() == 0; }

  // Declared before the container, which is given its address, and so destroyed after it. The "en"
  // override is what lets the tests compare with literal English.
  engine::Messenger messenger_;
  fw::ProviderContainer container_{
      {app::localeProvider.overrideWithValue("en"), app::messengerProvider.overrideWithValue(&messenger_)}};
  Gtk::Window window_;
  fw::ui::WindowHost host_;
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Button button_{"Page"};
  std::optional<bool> result_;
  bool opened_ = false;
  std::vector<FleetFormResult> submitted_;
};

FleetField field(std::string key, FleetFieldKind kind, bool required = false,
                 std::optional<std::string> initial = std::nullopt) {
  FleetField f;
  f.key = key;
  f.label = key;
  f.kind = kind;
  f.required = required;
  f.initial = std::move(initial);
  return f;
}

TEST_F(FleetFormSheetTest, SubmitsTrimmedTextsNoneForBlanksAndCommasAsTyped) {
  FleetField choice = field("fuel", FleetFieldKind::choice, true, "hydrogen");  // not among the options
  choice.choices = {{"diesel", "Diesel"}, {"petrol", "Petrol"}};
  auto& sheet = open({field("name", FleetFieldKind::text, true), field("note", FleetFieldKind::multiline),
                      field("litres", FleetFieldKind::number), choice});
  textField("name").setText("  Ali Benali  ");
  textField("litres").setText("12,5");
  auto* dropdown = fw::ui::findWidgetAs<fw::ui::Dropdown>(host_, "ff-fuel");
  ASSERT_NE(dropdown, nullptr);
  EXPECT_EQ(dropdown->selected(), "");  // a value outside the options shows no selection
  // The submit goes through although the dropdown shows nothing: the required check is met by the
  // stored "hydrogen", which is also what gets sent.
  sheet.submit();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return closed(); }));
  EXPECT_TRUE(*result_);
  ASSERT_EQ(submitted_.size(), 1u);
  const FleetFormResult expected = {
      {"name", "Ali Benali"}, {"note", std::nullopt}, {"litres", "12,5"}, {"fuel", "hydrogen"}};
  EXPECT_EQ(submitted_[0], expected);
}

// Each message stands beside its own field, none in the line above the buttons.
TEST_F(FleetFormSheetTest, RefusesToSubmitWhatFailsValidation) {
  struct Case {
    const char* name;
    std::string number;
    std::string expectedNumberError;
    std::string expectedDayError;
  };
  // "due" is empty in both cases. The first therefore shows that one submit marks every failing
  // field and does not stop at the bad number; the second shows that a good number stays unmarked
  // beside a missing day.
  const std::vector<Case> cases = {
      {"number that is no number", "abc", "Enter a number", "Required"},
      {"required day left empty", "7", "", "Required"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    submitted_.clear();
    result_.reset();
    auto& sheet = open({field("litres", FleetFieldKind::number), field("due", FleetFieldKind::date, true)});
    textField("litres").setText(c.number);
    sheet.submit();
    // There is no change to wait for, since the form should stay open. Running the pending events
    // gives an unwanted close or submit the chance to show before the checks.
    ui_test::pumpPending();
    EXPECT_EQ(textField("litres").error(), c.expectedNumberError);
    ASSERT_NE(sheet.input("due"), nullptr);
    EXPECT_EQ(sheet.input("due")->error(), c.expectedDayError);
    auto* dayError = fw::ui::findWidgetAs<Gtk::Label>(*sheet.input("due"), "ff-due-error");
    ASSERT_NE(dayError, nullptr);
    // A widget is mapped only when its parents are shown as well, so this catches a label that is
    // visible by its own flag but hidden with its container.
    EXPECT_TRUE(dayError->get_visible() && dayError->get_mapped()) << "shown under the day";
    EXPECT_EQ(sheet.errorLine(), "");
    EXPECT_TRUE(submitted_.empty());
    EXPECT_EQ(host_.openModals(), 1);
    // Cancelling ends this round's task with false and clears the way for the next case's form.
    sheet.cancel();
    ASSERT_TRUE(ui_test::pumpUntil([&] { return closed(); }));
    EXPECT_FALSE(*result_);
  }
}

// A marked field loses its message as soon as it holds a right value, and only then.
TEST_F(FleetFormSheetTest, AFieldsMessageGoesOnceItIsRight) {
  FleetField fuel = field("fuel", FleetFieldKind::choice, true);
  fuel.choices = {{"diesel", "Diesel"}, {"petrol", "Petrol"}};
  auto& sheet = open({field("litres", FleetFieldKind::number), field("due", FleetFieldKind::date, true), fuel});
  // One submit marks all three fields, and each is then put right on its own, so that a message
  // that goes too early or on the wrong field is noticed.
  textField("litres").setText("abc");
  sheet.submit();
  ui_test::pumpPending();
  ASSERT_EQ(textField("litres").error(), "Enter a number");
  ASSERT_EQ(sheet.input("due")->error(), "Required");
  ASSERT_EQ(sheet.input("fuel")->error(), "Required");
  // Going from "abc" to "1x" is a change but not a correction, so the message has to stay.
  textField("litres").setText("1x");
  EXPECT_EQ(textField("litres").error(), "Enter a number") << "still wrong";
  textField("litres").setText("12");
  EXPECT_EQ(textField("litres").error(), "");
  sheet.input("due")->pickDay(Glib::Date(3, Glib::Date::MARCH, 2026));
  EXPECT_EQ(sheet.input("due")->error(), "");
  EXPECT_EQ(sheet.input("fuel")->error(), "Required") << "another field's choice leaves it marked";
  auto* dropdown = fw::ui::findWidgetAs<fw::ui::Dropdown>(host_, "ff-fuel");
  ASSERT_NE(dropdown, nullptr);
  dropdown->setSelected("petrol");
  EXPECT_EQ(sheet.input("fuel")->error(), "");
  EXPECT_TRUE(submitted_.empty()) << "nothing is sent before the next submit";
  sheet.submit();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return closed(); }));
  // A count of one covers both submits: the first was refused and sent nothing.
  ASSERT_EQ(submitted_.size(), 1u);
}

TEST_F(FleetFormSheetTest, AFailedSaveKeepsTheSheetOpenWithItsLine) {
  struct Case {
    const char* name;
    std::exception_ptr error;
    std::string line;
  };
  // The 403 text is replaced by the role line, the 422 text is shown as sent, and an error of
  // another type gives the general save message.
  const std::vector<Case> cases = {
      {"refusal", std::make_exception_ptr(app::ApiFailure(403, "Drivers may not")), "Not in your role"},
      {"server message", std::make_exception_ptr(app::ApiFailure(422, "Plate already registered")),
       "Plate already registered"},
      {"anything else", std::make_exception_ptr(std::runtime_error("disk full")), "Could not save."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    result_.reset();
    // The callback keeps its own copy of the exception pointer, and each call makes a fresh
    // failing task.
    auto& sheet = open({field("name", FleetFieldKind::text, true)}, [error = c.error] { return failWith(error); });
    textField("name").setText("Ali");
    sheet.submit();
    ASSERT_TRUE(ui_test::pumpUntil([&] { return !sheet.errorLine().empty(); }));
    EXPECT_EQ(sheet.errorLine(), c.line);
    EXPECT_FALSE(sheet.saving());
    EXPECT_TRUE(sheet.submitButton().get_sensitive());
    EXPECT_EQ(textField("name").text(), "Ali");
    // A failed save is no answer to the caller: the form's task goes on, with the typed text kept,
    // until the cancel below ends it with false.
    EXPECT_FALSE(result_.has_value());
    sheet.cancel();
    ASSERT_TRUE(ui_test::pumpUntil([&] { return closed(); }));
    EXPECT_FALSE(*result_);
  }
}

TEST_F(FleetFormSheetTest, ARunningSaveCannotBeDismissedAndReportsItsOutcome) {
  // The save waits on this gate, so the form stays in its saving state for as long as the test
  // needs.
  fw::Completer<int> gate;
  auto& sheet = open({field("name", FleetFieldKind::phone)}, [gate] { return waitFor(gate); });
  // Focus must have left the page button for the form before Escape is sent; otherwise the key
  // could miss the form and the test would prove nothing.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return window_.get_focus() != nullptr && window_.get_focus() != &button_; }));
  sheet.submit();
  // Checked without pumping first: the form counts as saving as soon as submit() returns, which
  // leaves no gap for a second submit.
  ASSERT_TRUE(sheet.saving());
  EXPECT_FALSE(sheet.cancelButton().get_sensitive());
  EXPECT_FALSE(textField("name").entry().is_sensitive());
  // The field is of the phone kind so that its import button exists and can be checked too.
  auto* import = fw::ui::findWidgetAs<fw::ui::IconButton>(host_, "ff-name-import");
  ASSERT_NE(import, nullptr);
  EXPECT_FALSE(import->is_sensitive());
  // Three ways to disturb the save follow: Escape, cancel and another submit. None may close the
  // form, give an answer or add a second entry.
  ui_test::pressKey(window_, GDK_KEY_Escape);
  sheet.cancel();
  sheet.submit();
  ui_test::pumpPending();
  EXPECT_EQ(host_.openModals(), 1);
  EXPECT_FALSE(result_.has_value());
  EXPECT_EQ(submitted_.size(), 1u);  // a second submit while saving sends nothing
  // The number has no meaning; waitFor discards it and only the completion counts.
  gate.complete(1);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return closed(); }));
  EXPECT_TRUE(*result_);
}

TEST_F(FleetFormSheetTest, ThePhoneImportFillsTheField) {
  // Stands in for the platform's contact picker. Only "pick" returns a contact; other methods get
  // a null value.
  messenger_.setMethodHandler(
      app::kContactsChannel, [](const std::string& method, const nlohmann::json&, engine::MethodReply reply) {
        reply.success(method == "pick" ? nlohmann::json{{"name", "Ali"}, {"phone", "+213 555 01"}} : nlohmann::json());
      });
  // The initial "0000" shows that the picked number replaces the text and is not added to it.
  open({field("phone", FleetFieldKind::phone, false, "0000")});
  fw::ui::findWidgetAs<fw::ui::IconButton>(host_, "ff-phone-import")->clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(host_, "phone-source-sheet") != nullptr; }));
  EXPECT_EQ(host_.openModals(), 2);  // over the form
  fw::ui::findWidgetAs<app::PhoneSourceSheet>(host_, "phone-source-sheet")->choose(app::PhoneSource::contacts);
  // Choosing a source is answered through the event loop, so the text is awaited. Afterwards one
  // modal is left: the source sheet has closed and the form is still open and unanswered.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return textField("phone").text() == "+213 555 01"; }));
  EXPECT_EQ(host_.openModals(), 1);
  EXPECT_FALSE(result_.has_value());
}

TEST_F(FleetFormSheetTest, EscapeWhileIdleCompletesWithFalse) {
  open({field("name", FleetFieldKind::text)});
  ASSERT_TRUE(ui_test::pumpUntil([&] { return window_.get_focus() != nullptr && window_.get_focus() != &button_; }));
  ui_test::pressKey(window_, GDK_KEY_Escape);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return closed(); }));
  // Dismissing with Escape gives the same false as a cancel and sends nothing.
  EXPECT_FALSE(*result_);
  EXPECT_TRUE(submitted_.empty());
}

TEST_F(FleetFormSheetTest, APickedDayIsStoredAsMidnightUtcAndCanBeCleared) {
  // The stored instant lies on different days by offset: 23:30 on 29 February at -02:00 is 01:30
  // on 1 March in UTC. The picker therefore stands on 2020-03-01, while the label keeps the day
  // written in the stored text.
  auto& sheet = open(
      {field("due", FleetFieldKind::date), field("issued", FleetFieldKind::date, true, "2020-02-29T23:30:00-02:00")});
  auto* due = sheet.input("due");
  auto* issued = sheet.input("issued");
  ASSERT_NE(due, nullptr);
  ASSERT_NE(issued, nullptr);
  auto valueOf = [&](const std::string& key) {
    auto* label = fw::ui::findWidgetAs<Gtk::Label>(host_, "ff-" + key + "-value");
    return label ? std::string(label->get_text()) : std::string("<none>");
  };
  auto* clear = fw::ui::findWidget(host_, "ff-due-clear");
  ASSERT_NE(clear, nullptr);
  EXPECT_EQ(valueOf("due"), "—");
  EXPECT_FALSE(clear->get_visible());
  // The picker opens on the stored instant's day in UTC.
  auto* issuedPicker = fw::ui::findWidgetAs<fw::ui::DatePicker>(host_, "ff-issued");
  ASSERT_TRUE(issuedPicker->date().has_value());
  EXPECT_EQ(fw::ui::DatePicker::isoDay(*issuedPicker->date()), "2020-03-01");
  EXPECT_EQ(valueOf("issued"), "2020-02-29");                                 // shown as stored
  EXPECT_FALSE(fw::ui::findWidget(host_, "ff-issued-clear")->get_visible());  // required: no clear

  due->pickDay(Glib::Date(7, Glib::Date::MARCH, 2025));
  EXPECT_EQ(due->chosen(), "2025-03-07T00:00:00.000Z");
  EXPECT_EQ(valueOf("due"), "2025-03-07");
  EXPECT_TRUE(clear->get_visible());
  // A day out of range is ignored, not moved to the nearest allowed one, so the earlier choice
  // stays.
  due->pickDay(Glib::Date(31, Glib::Date::DECEMBER, 1949));  // before the first allowed day
  EXPECT_EQ(due->chosen(), "2025-03-07T00:00:00.000Z");
  // The last day is itself allowed. Its value is not spelled out; the checks ask only that there
  // is a choice and that it differs from the March one.
  due->pickDay(app::FleetFormInput::lastDay());
  EXPECT_TRUE(due->chosen().has_value());
  EXPECT_NE(due->chosen(), "2025-03-07T00:00:00.000Z");
  // Clearing returns the field to its first state: no value, the dash as text, and the clear
  // button hidden again.
  due->clearDay();
  EXPECT_EQ(due->chosen(), std::nullopt);
  EXPECT_EQ(valueOf("due"), "—");
  EXPECT_FALSE(clear->get_visible());
}

TEST_F(FleetFormSheetTest, RunFleetWriteTellsItsOutcomeEvenAfterTheScreenWent) {
  struct Case {
    const char* name;
    std::exception_ptr error;
    bool ok;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"success", nullptr, true, "Saved."},
      {"refusal", std::make_exception_ptr(app::ApiFailure(403, "no")), false, "Not in your role"},
      {"other failure", std::make_exception_ptr(std::runtime_error("x")), false, "Could not save."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the bar of the previous case, so that showing() and text() below speak of this round
    // only.
    host_.snackBars().dismiss();
    fw::Completer<int> gate;
    // A managed label belongs to its container, so removing it from the page destroys it. The
    // outcome is therefore looked for in the host's snack bars and not on the calling screen.
    auto* screen = Gtk::make_managed<Gtk::Label>("screen");
    page_.pack_start(*screen, Gtk::PACK_SHRINK);
    std::optional<bool> outcome;
    // A null error picks the gated path, where the write stays pending until complete(1); the
    // other cases throw their error from the task.
    auto action = [gate, error = c.error]() -> fw::Task<void> { return error ? failWith(error) : waitFor(gate); };
    fw::spawn(record(app::runFleetWrite(*screen, container_, action), &outcome), "write: ");
    ui_test::pumpPending();
    page_.remove(*screen);  // the calling screen goes while the write runs
    gate.complete(1);
    ASSERT_TRUE(ui_test::pumpUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, c.ok);
    EXPECT_TRUE(host_.snackBars().showing());
    EXPECT_EQ(host_.snackBars().text(), c.message);
  }
}

TEST_F(FleetFormSheetTest, ConfirmIsTrueOnlyForTheConfirmButton) {
  // Each way of answering is run against a fresh dialog, and only the first may give true.
  const std::vector<std::pair<std::string, std::function<void()>>> ways = {
      {"confirm", [this] { fw::ui::findWidgetAs<Gtk::Button>(host_, "confirm")->clicked(); }},
      {"cancel", [this] { fw::ui::findWidgetAs<Gtk::Button>(host_, "cancel")->clicked(); }},
      {"escape",
       [this] {
         // An ASSERT in a lambda leaves just the lambda; if it fails, no key is sent and the wait
         // after answer() fails as well.
         ASSERT_TRUE(ui_test::pumpUntil([&] { return window_.get_focus() && window_.get_focus() != &button_; }));
         ui_test::pressKey(window_, GDK_KEY_Escape);
       }},
  };
  for (const auto& [name, answer] : ways) {
    SCOPED_TRACE(name);
    // Puts focus back on the page button before the dialog opens, so the Escape case can tell that
    // focus has moved into the dialog.
    button_.grab_focus();
    std::optional<bool> confirmed;
    fw::spawn(
        record(app::confirmFleetAction(button_, container_, "Delete", "Delete the licence?", "It cannot be undone."),
               &confirmed),
        "confirm: ");
    ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(host_, "confirm") != nullptr; }));
    auto* message = fw::ui::findWidgetAs<Gtk::Label>(host_, "fleet-confirm-message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->get_text(), "It cannot be undone.");
    EXPECT_EQ(fw::ui::findWidgetAs<Gtk::Button>(host_, "cancel")->get_name(), "cancel");
    answer();
    // The dialog must be gone as well as answered: the next round finds its buttons by the same
    // names and must not meet the old ones. The wait also keeps the local result alive until the
    // task has written to it.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return confirmed.has_value() && host_.openModals() == 0; }));
    EXPECT_EQ(*confirmed, name == "confirm");
  }
}

}  // namespace
