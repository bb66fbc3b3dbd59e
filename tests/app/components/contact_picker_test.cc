/*
 * Checks how a phone number is picked from the device's contacts or call history, from the raw
 * channel answers up to the sheets. The first tests hand JSON straight to the parsing functions.
 * The fixture's tests start the whole flow over a page in a real window, choose in the sheets and
 * pump the main loop until the flow stores its result. A test that wants the channel answered
 * calls serve() before it makes a choice; without that the channel has no handler, as on the
 * desktop.
 */
#include <async/spawn.h>
#include <engine/messenger.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <nlohmann/json.hpp>
#include <state/state.h>
#include <ui/find_widget.h>
#include <ui/icon.h>
#include <ui/list_row.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>

#include <optional>
#include <string>
#include <vector>

#include "components/phone_contacts.h"
#include "components/phone_source_sheet.h"
#include "components/pick_phone_number.h"
#include "components/recent_calls_sheet.h"
#include "base/i18n/locale_provider.h"
#include "base/platform/messenger_provider.h"
#include "framework/ui/ui_test_support.h"

namespace {

using nlohmann::json;

// Keeps two kinds of empty apart: the outer optional stays empty while the task runs, and the
// inner one is empty when it ended without a value. The result is written through a pointer, so
// its target must outlive the task.
template <class T>
fw::Task<void> record(fw::Task<std::optional<T>> task, std::optional<std::optional<T>>* result) {
  *result = co_await std::move(task);
}

TEST(PhoneContactsTest, APickNeedsAPhoneThatIsNotBlank) {
  struct Case {
    const char* name;
    json answer;
    std::optional<std::string> phone;
    std::string contactName;
  };
  // The phone decides: without a usable one there is no contact, even when a name came along. A
  // missing or null name only becomes empty text, and a numeric phone is turned into its digits.
  const std::vector<Case> cases = {
      {"name and phone trimmed", json{{"name", " Ali "}, {"phone", " +213 555 12 "}}, "+213 555 12", "Ali"},
      {"blank phone with a name", json{{"name", "Ali"}, {"phone", "   "}}, std::nullopt, ""},
      {"no name", json{{"phone", "0555"}, {"name", nullptr}}, "0555", ""},
      {"a number as phone", json{{"phone", 555123}}, "555123", ""},
      {"no answer", json(nullptr), std::nullopt, ""},
      {"not a map", json::array({"0555"}), std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto contact = app::contactFromAnswer(c.answer);
    ASSERT_EQ(contact.has_value(), c.phone.has_value());
    // Where no contact is expected there is nothing more to compare, and the case's contactName
    // plays no part.
    if (!contact) continue;
    EXPECT_EQ(contact->phone, *c.phone);
    EXPECT_EQ(contact->name, c.contactName);
  }
}

TEST(PhoneContactsTest, CallHistoryKeepsTheHostsOrderWithoutUnusableEntries) {
  // Five entries, of which the text and the blank phone are dropped, so results 0, 1 and 2 come
  // from entries 0, 3 and 4.
  const json answer = json::array({
      json{{"name", "Ali"}, {"phone", "0555"}, {"date", 1700000000123}, {"type", "missed"}},
      "not a map",
      json{{"name", "Nobody"}, {"phone", "  "}},
      json{{"phone", "0666"}, {"date", "1700000000000"}},
      json{{"phone", "0777"}, {"date", "12a"}, {"type", nullptr}},
  });
  const auto calls = app::recentCallsFromAnswer(answer);
  // Stops the test on a wrong count, before the indexing below could run past the end.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].phone, "0555");
  EXPECT_EQ(calls[0].dateMs, 1700000000123);
  EXPECT_EQ(calls[0].type, "missed");
  EXPECT_EQ(calls[1].phone, "0666");
  // A date sent as text is read as a number when all of it is digits; "12a" is not cut down to 12
  // but gives 0, and the call is kept.
  EXPECT_EQ(calls[1].dateMs, 1700000000000);
  // A missing type and a null one both become "other".
  EXPECT_EQ(calls[1].type, "other");
  EXPECT_EQ(calls[2].dateMs, 0);
  EXPECT_EQ(calls[2].type, "other");
  EXPECT_TRUE(app::recentCallsFromAnswer(json::object()).empty());
}

// A window whose page asks for a phone number; the host side of the contacts channel is
// absent unless a test serves it.
class ContactPickerTest : public ::testing::Test {
 protected:
  // The page takes the focus once the window is up, so that a test can tell from the focus moving
  // away that a sheet has taken over.
  void SetUp() override {
    host_.setContent(page_);
    window_.set_default_size(480, 720);
    window_.add(host_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
    page_.grab_focus();
  }

  // The flow's task writes into this fixture: it must have ended before the fixture goes.
  void TearDown() override {
    while (auto* layer = host_.topModal()) layer->close();
    // Closing the modals lets a flow that still waits on one come to its end. Tests that never
    // called pick() have no result to wait for, hence picking_.
    EXPECT_TRUE(ui_test::pumpUntil([&] { return !picking_ || result_.has_value(); }));
  }

  // Notes each method called, so a test can check which requests reached the host, or that none
  // did. Anything other than "pick" gets the history answer.
  void serve(json pickAnswer, json historyAnswer) {
    messenger_.setMethodHandler(app::kContactsChannel, [this, pickAnswer, historyAnswer](
                                                           const std::string& method, const json&, engine::MethodReply reply) {
      calls_.push_back(method);
      reply.success(method == "pick" ? pickAnswer : historyAnswer);
    });
  }

  // Returns while the flow is still running; its outcome shows up in result_ only as the main loop
  // is pumped.
  void pick() {
    picking_ = true;
    fw::spawn(record(app::pickPhoneNumberFromDevice(page_, container_), &result_), "pick: ");
  }

  // The sheet appears some time after pick() returns, so this waits for it first and can be called
  // straight after.
  app::PhoneSourceSheet& sourceSheet() {
    EXPECT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(host_, "phone-source-sheet") != nullptr; }));
    return *fw::ui::findWidgetAs<app::PhoneSourceSheet>(host_, "phone-source-sheet");
  }

  // Declared before the container, which holds a pointer to it: members are destroyed in reverse
  // order, so the messenger goes after the container.
  engine::Messenger messenger_;
  fw::ProviderContainer container_{
      {app::localeProvider.overrideWithValue("en"), app::messengerProvider.overrideWithValue(&messenger_)}};
  Gtk::Window window_;
  fw::ui::WindowHost host_;
  Gtk::Button page_{"Page"};
  std::optional<std::optional<app::PickedContact>> result_;
  std::vector<std::string> calls_;
  bool picking_ = false;
};

// With no handler on the channel the flow ends with an empty pick and no message, unlike the call
// history, which tells the user that there is none.
TEST_F(ContactPickerTest, OnTheDesktopContactsGiveNoneAndShowNothing) {
  pick();
  auto* title = fw::ui::findWidgetAs<Gtk::Label>(sourceSheet(), app::PhoneSourceSheet::kContactsKey + std::string("-title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->get_text(), "Choose from contacts");
  sourceSheet().choose(app::PhoneSource::contacts);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
  // The outer optional is filled, since the flow ended; the inner one is empty, since nothing was
  // picked.
  EXPECT_FALSE(result_->has_value());
  EXPECT_FALSE(host_.snackBars().showing());
  EXPECT_EQ(host_.openModals(), 0);
}

TEST_F(ContactPickerTest, OnTheDesktopTheCallHistoryIsEmpty) {
  pick();
  sourceSheet().choose(app::PhoneSource::callHistory);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
  EXPECT_FALSE(result_->has_value());
  EXPECT_TRUE(host_.snackBars().showing());
  EXPECT_EQ(host_.snackBars().text(), "No recent call history is available on this phone.");
}

TEST_F(ContactPickerTest, DismissingTheSourceSheetLeavesTheChannelAlone) {
  serve(json{{"phone", "0555"}}, json::array());
  pick();
  // Called only for its wait.
  sourceSheet();
  // The key goes to the window's focused widget, so Escape is held back until the focus has left
  // the page for the sheet.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return window_.get_focus() != &page_; }));
  ui_test::pressKey(window_, GDK_KEY_Escape);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
  EXPECT_FALSE(result_->has_value());
  // A handler was ready to answer, so an empty list shows that the flow never asked.
  EXPECT_TRUE(calls_.empty());
}

TEST_F(ContactPickerTest, AHostContactIsReturned) {
  serve(json{{"name", "Ali"}, {"phone", " 0555 "}}, json::array());
  pick();
  sourceSheet().choose(app::PhoneSource::contacts);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
  ASSERT_TRUE(result_->has_value());
  EXPECT_EQ((*result_)->phone, "0555");
  EXPECT_EQ((*result_)->name, "Ali");
  // Exactly one request, and the history is not fetched along with it.
  EXPECT_EQ(calls_, std::vector<std::string>{"pick"});
}

TEST_F(ContactPickerTest, TheRecentCallsSheetListsCallsByTypeAndGivesTheChosenOne) {
  // The null is the answer to "pick", which this test never asks for. Of the three calls the last
  // has no phone, so the sheet has rows 0 and 1 only.
  serve(nullptr, json::array({
                     json{{"name", "Ali"}, {"phone", "0555"}, {"type", "missed"}, {"date", 1700000000000}},
                     json{{"phone", "0666"}, {"type", "other"}},
                     json{{"name", "Empty"}, {"phone", ""}},
                 }));
  pick();
  sourceSheet().choose(app::PhoneSource::callHistory);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return fw::ui::findWidget(host_, "recent-calls-sheet") != nullptr; }));
  auto* sheet = fw::ui::findWidgetAs<app::RecentCallsSheet>(host_, "recent-calls-sheet");
  EXPECT_EQ(fw::ui::findWidget(*sheet, "recent-call-2"), nullptr);  // the empty phone is not listed
  auto text = [&](const std::string& part) {
    auto* label = fw::ui::findWidgetAs<Gtk::Label>(*sheet, part);
    return label ? std::string(label->get_text()) : std::string("<none>");
  };
  EXPECT_EQ(text("recent-call-0-title"), "Ali");
  // Finding the text at position 0 means the subtitle starts with it. The day and time depend on
  // the machine's time zone, so only the separator between them is checked.
  EXPECT_EQ(text("recent-call-0-subtitle").rfind("0555\n", 0), 0u);  // the phone, then the day and time
  EXPECT_NE(text("recent-call-0-subtitle").find(" · "), std::string::npos);
  EXPECT_EQ(text("recent-call-1-title"), "0666");  // no name: the phone
  EXPECT_EQ(text("recent-call-1-subtitle"), "0666");  // no date: only the phone
  auto* missed = fw::ui::findWidgetAs<fw::ui::Icon>(*sheet, "recent-call-0-icon");
  auto* outgoing = fw::ui::findWidgetAs<fw::ui::Icon>(*sheet, "recent-call-1-icon");
  ASSERT_NE(missed, nullptr);
  ASSERT_NE(outgoing, nullptr);
  EXPECT_EQ(missed->glyph(), fw::ui::lucide::phoneMissed);
  // This call's type is "other", which is drawn with the outgoing glyph.
  EXPECT_EQ(outgoing->glyph(), fw::ui::lucide::phoneOutgoing);
  const auto colour = [](fw::ui::Icon& icon) { return icon.get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL); };
  // Colour channels run from 0 to 1, so 0xDC is 220 / 255, about 0.863; the 0.01 allows for a
  // difference of about two steps out of 255.
  EXPECT_NEAR(colour(*missed).get_red(), 0xDC / 255.0, 0.01);
  EXPECT_NEAR(colour(*outgoing).get_green(), 0xB8 / 255.0, 0.01);
  // Asked of the class directly, as no call in the list has these types.
  EXPECT_EQ(app::RecentCallsSheet::glyphFor("incoming"), fw::ui::lucide::phoneIncoming);
  EXPECT_EQ(app::RecentCallsSheet::glyphFor("rejected"), fw::ui::lucide::phoneOff);
  // Row 1 is the call without a name, so the pick is known by its phone.
  sheet->choose(1);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
  ASSERT_TRUE(result_->has_value());
  EXPECT_EQ((*result_)->phone, "0666");
}

}  // namespace
