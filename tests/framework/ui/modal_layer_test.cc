/*
 * Drives sheets and dialogs over a page in a real window with simulated keys and clicks, and
 * checks where the focus goes, what the closing signals carry and how many layers the host still
 * counts. Widgets are told apart by name, so focusedName() shows whether the page or a layer has
 * the focus. Focus may arrive some events after a layer opens, so the tests pump until it is there
 * before they press a key.
 */
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "framework/ui/ui_test_support.h"

namespace {

using fw::ui::AlertDialog;
using fw::ui::BottomSheet;
using fw::ui::ModalLayer;
using fw::ui::WindowHost;

// A window whose page holds one button, with the focus on it.
class ModalTest : public ::testing::Test {
 protected:
  // The page's button gets the focus last, which makes it the widget that a closed layer has to
  // give the focus back to.
  void SetUp() override {
    page_.set_name("page-button");
    host_.setContent(page_);
    window_.set_default_size(480, 640);
    window_.add(host_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
    page_.grab_focus();
  }

  // A sheet with two buttons; its widgets are managed and go with it.
  BottomSheet& openTwoButtonSheet() {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    // Each string serves as both label and widget name; the lookups and focus checks use the name.
    for (const char* name : {"sheet-first", "sheet-second"}) {
      auto* button = Gtk::make_managed<Gtk::Button>(name);
      button->set_name(name);
      box->pack_start(*button, Gtk::PACK_SHRINK);
    }
    auto& sheet = host_.openSheet(*box);
    // Returning before the focus has moved would let a test's first key go to the page's button.
    EXPECT_TRUE(ui_test::pumpUntil([&] { return focusedName() == "sheet-first"; }));
    return sheet;
  }

  // No focus gives an empty string, so callers can compare without a null check.
  std::string focusedName() {
    auto* focus = window_.get_focus();
    return focus ? std::string(focus->get_name()) : std::string();
  }

  bool hostHolds(const std::string& name) { return fw::ui::findWidget(host_, name) != nullptr; }

  Gtk::Window window_;
  WindowHost host_;
  Gtk::Button page_{"Page"};
};

TEST_F(ModalTest, SheetTakesFocusAndEscapeClosesIt) {
  auto& sheet = openTwoButtonSheet();
  int closes = 0;
  // Starts with a value, so an empty result afterwards proves that the handler ran and was given
  // nothing.
  std::any result = std::string("unset");
  sheet.signalClosed().connect([&](const std::any& value) {
    ++closes;
    result = value;
  });
  EXPECT_EQ(focusedName(), "sheet-first");
  EXPECT_EQ(host_.openModals(), 1);

  ui_test::pressKey(window_, GDK_KEY_Escape);

  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(result.has_value());  // dismissed: no value
  // Read before the last check pumps until the host has dropped the sheet; the reference must not
  // be used after that.
  EXPECT_FALSE(sheet.get_visible());
  EXPECT_EQ(host_.openModals(), 0);
  EXPECT_EQ(focusedName(), "page-button");  // focus goes back where it was
  EXPECT_TRUE(ui_test::pumpUntil([&] { return !hostHolds("sheet-first"); }));  // and the sheet is dropped
}

TEST_F(ModalTest, EscapeOnThePageDoesNothingWithoutASheet) {
  ui_test::pressKey(window_, GDK_KEY_Escape);
  EXPECT_EQ(focusedName(), "page-button");
  EXPECT_EQ(host_.openModals(), 0);
}

TEST_F(ModalTest, ClickOnTheScrimClosesButAClickOnThePanelDoesNot) {
  auto& sheet = openTwoButtonSheet();
  bool closed = false;
  sheet.signalClosed().connect([&](const std::any&) { closed = true; });

  auto& panel = sheet.panel();
  // The panel comes first, while the sheet is open: the same click after the scrim's would prove
  // nothing.
  ui_test::click(panel, 4, 4);
  EXPECT_FALSE(closed);

  Gtk::Widget* scrim = sheet.get_child();
  ASSERT_NE(scrim, nullptr);
  ui_test::click(*scrim, 10, 10);  // the top of the window: above the sheet's panel
  EXPECT_TRUE(closed);
}

TEST_F(ModalTest, ContentClosesWithAValue) {
  auto& sheet = openTwoButtonSheet();
  // Stays empty until the signal arrives. any_cast throws unless the value is exactly a
  // std::string, which is why close() is given one and not a literal.
  std::optional<std::string> result;
  sheet.signalClosed().connect([&](const std::any& value) { result = std::any_cast<std::string>(value); });
  sheet.close(std::string("picked"));
  sheet.close(std::string("again"));  // a second close is ignored
  EXPECT_EQ(result, std::optional<std::string>("picked"));
}

TEST_F(ModalTest, TabStaysInsideTheSheet) {
  openTwoButtonSheet();
  EXPECT_EQ(focusedName(), "sheet-first");
  ui_test::pressKey(window_, GDK_KEY_Tab);
  EXPECT_EQ(focusedName(), "sheet-second");
  ui_test::pressKey(window_, GDK_KEY_Tab);
  EXPECT_EQ(focusedName(), "sheet-first");  // wraps around rather than reaching the page
  // The key that Shift+Tab produces. Going back from the first button wraps to the last.
  ui_test::pressKey(window_, GDK_KEY_ISO_Left_Tab);
  EXPECT_EQ(focusedName(), "sheet-second");
}

TEST_F(ModalTest, SheetWithoutFocusableContentStillClosesOnEscape) {
  auto* label = Gtk::make_managed<Gtk::Label>("Read only");
  auto& sheet = host_.openSheet(*label);
  // With nothing focusable inside, the focus must still leave the page's button for Escape to
  // reach the sheet.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return window_.get_focus() && window_.get_focus() != &page_; }));
  ui_test::pressKey(window_, GDK_KEY_Escape);
  EXPECT_TRUE(sheet.closed());
}

TEST_F(ModalTest, DialogAnswersWithTheButtonsResponse) {
  struct Case {
    const char* action;
    // An empty response marks the row that presses Escape; the others click the button named by
    // the action.
    std::string response;
  } cases[] = {{"confirm", "confirm"}, {"cancel", "cancel"}, {"escape", ""}};
  for (const auto& c : cases) {
    auto& dialog = host_.openDialog("delete-dialog", "Delete vehicle?", "This cannot be undone.");
    dialog.addButton("cancel", "Cancel");
    dialog.addButton("confirm", "Delete", fw::ui::ActionButton::Kind::filled);
    // The first button added gets the focus, so here Enter would not land on the deleting one.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return focusedName() == "cancel"; }));
    // Tells an empty answer, which Escape gives, from no answer at all.
    std::optional<std::string> response;
    dialog.signalResponse().connect([&](const std::string& r) { response = r; });
    if (c.response.empty()) ui_test::pressKey(window_, GDK_KEY_Escape);
    else fw::ui::findWidgetAs<Gtk::Button>(dialog, c.action)->clicked();
    EXPECT_EQ(response, std::optional<std::string>(c.response)) << c.action;
    // Each dialog must be gone before the next row opens one, or they would stack.
    EXPECT_EQ(host_.openModals(), 0);
  }
}

TEST_F(ModalTest, StackedLayersCloseTopFirst) {
  auto& sheet = openTwoButtonSheet();
  auto& dialog = host_.openDialog("confirm-dialog", "Discard?", "");
  dialog.addButton("ok", "OK");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return focusedName() == "ok"; }));
  // The host reports the layer opened last. One Escape must close that one alone and make the
  // sheet the top again.
  EXPECT_EQ(host_.topModal(), &dialog);
  ui_test::pressKey(window_, GDK_KEY_Escape);
  EXPECT_TRUE(dialog.closed());
  EXPECT_FALSE(sheet.closed());
  EXPECT_EQ(host_.topModal(), &sheet);
  EXPECT_EQ(focusedName(), "sheet-first");  // back inside the sheet below
}

TEST_F(ModalTest, HostIsFoundFromInsideAndOutsideItsTree) {
  auto& sheet = openTwoButtonSheet();
  auto* inner = fw::ui::findWidget(sheet, "sheet-second");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(WindowHost::of(*inner), &host_);
  EXPECT_EQ(WindowHost::of(window_), &host_);
  // Belongs to no window, so there is no host to find.
  Gtk::Button loose("loose");
  EXPECT_EQ(WindowHost::of(loose), nullptr);
}

}  // namespace
