/*
 * Shows the demo screen in a real window, switches the locale provider, and checks that texts,
 * widget direction, arrow glyph and layout follow. The fixture starts in Arabic and offline; its
 * tests compare one joined string of what the screen shows with the same string built from the
 * translations. Texts and directions are checked after a single turn of the main loop, while
 * positions are polled because they depend on a later size allocation. The tests at the end drive
 * the direction follower alone, without a window.
 */
#include <gtest/gtest.h>
#include <state/state.h>
#include <ui/find_widget.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <string>

#include "app/components/demo_screen.h"
#include "components/locale_direction.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/online/online_provider.h"
#include "framework/ui/ui_test_support.h"

namespace {

using app::tr;

// Gives the widget's left edge in the coordinates of its toplevel, so widgets in different
// containers can be compared.
int xInWindow(Gtk::Widget& widget) {
  int x = 0, y = 0;
  widget.translate_coordinates(*widget.get_toplevel(), 0, 0, x, y);
  return x;
}

// A missing label yields a marker with its name instead of a null access, so the failed comparison
// tells which one was not found.
std::string textOf(Gtk::Widget& root, const std::string& name) {
  auto* label = fw::ui::findWidgetAs<Gtk::Label>(root, name);
  return label ? std::string(label->get_text()) : "<no label " + name + ">";
}

// The demo vehicle file, live in a window, in Arabic and offline.
class LocaleSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.setContent(screen_);
    window_.set_default_size(460, 900);
    window_.add(host_);
    // Positions mean something only once the window is shown and laid out; a failed ASSERT here
    // keeps the test body from running.
    ASSERT_TRUE(ui_test::showAndWait(window_));
  }

  // What the screen reads in `language`, one line per part that has text.
  std::string expectedTexts(const std::string& language) {
    // The parts stand in the same order as in shownTexts(). The two strings are compared whole, so
    // a part added to one must be added to the other at the same place.
    return tr("roleLockNoPermission", language) + "|" + tr("roleLockNoPermissionDesc", language) + "|" +
           tr("staleTag", language) + "|" + tr("offlineBanner", language) + "|" + tr("loadMore", language) + "|" +
           tr("offRetry", language) + "|" + tr("errLoad", language) + "|" + tr("movingChip", language) + "|" +
           tr("addrLabel", language);
  }

  std::string shownTexts() {
    auto* load = fw::ui::findWidgetAs<fw::ui::ActionButton>(screen_, "load-more");
    auto* retry = fw::ui::findWidgetAs<fw::ui::ActionButton>(screen_, "live-error-action");
    const std::string stale = screen_.staleBar().text();
    return textOf(screen_, "role-locked-title") + "|" + textOf(screen_, "role-locked-message") + "|" +
           stale.substr(0, stale.find(" · ")) + "|" + textOf(screen_, "offline-banner-text") + "|" +
           (load ? std::string(load->labelText()) : "<no load more>") + "|" +
           (retry ? std::string(retry->labelText()) : "<no retry>") + "|" + textOf(screen_, "live-error-message") +
           "|" + std::string(screen_.movingChip().get_text()) + "|" + std::string(screen_.addressField().labelText());
  }

  // True in the right-to-left layout, where the bar's start edge is on the right. It is false when
  // either widget is missing.
  bool backAtTheRight() {
    auto* back = fw::ui::findWidget(screen_.bar(), "demo-bar-back");
    auto* title = fw::ui::findWidget(screen_.bar(), "demo-bar-title");
    return back && title && xInWindow(*back) > xInWindow(*title);
  }

  // Members are destroyed in reverse order, so the guard outlives direction_, which changes the
  // default direction for the whole process. The container likewise outlives direction_ and
  // screen_, which are built on it.
  ui_test::DirectionGuard guard_{Gtk::TEXT_DIR_LTR};
  fw::ProviderContainer container_{
      {app::localeProvider.overrideWithValue("ar"), app::onlineProvider.overrideWithValue(false)}};
  app::LocaleDirection direction_{container_};
  Gtk::Window window_;
  fw::ui::WindowHost host_;
  components_demo::DemoScreen screen_{container_};
};

TEST_F(LocaleSwitchTest, StartsRightToLeftInArabic) {
  EXPECT_EQ(Gtk::Widget::get_default_direction(), Gtk::TEXT_DIR_RTL);
  EXPECT_EQ(screen_.get_direction(), Gtk::TEXT_DIR_RTL);
  EXPECT_EQ(shownTexts(), expectedTexts("ar"));
  EXPECT_TRUE(ui_test::pumpUntil([&] { return backAtTheRight(); }));
}

TEST_F(LocaleSwitchTest, ArabicToFrenchTurnsTextsAndLayoutAtOnce) {
  // Waits for the Arabic layout first; otherwise the later check that the button has left the
  // right side could pass without a move.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return backAtTheRight(); }));
  // The same button is used on both sides of the switch, so the checks show that it turns in
  // place.
  auto* back = fw::ui::findWidgetAs<fw::ui::IconButton>(screen_.bar(), "demo-bar-back");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->icon().glyph(), fw::ui::lucide::arrowRight);  // towards the start edge

  container_.read(app::localeProvider.notifier())->set("fr");
  ui_test::pumpPending();  // one turn of the loop: whatever is due now, and nothing later
  EXPECT_EQ(shownTexts(), expectedTexts("fr"));
  EXPECT_EQ(Gtk::Widget::get_default_direction(), Gtk::TEXT_DIR_LTR);
  EXPECT_EQ(screen_.get_direction(), Gtk::TEXT_DIR_LTR);
  EXPECT_EQ(back->get_direction(), Gtk::TEXT_DIR_LTR);
  EXPECT_EQ(back->icon().glyph(), fw::ui::lucide::arrowLeft);
  // The new position needs another layout pass, so it is polled instead of being expected after
  // one turn.
  EXPECT_TRUE(ui_test::pumpUntil([&] { return !backAtTheRight(); }));

  container_.read(app::localeProvider.notifier())->set("ar");
  ui_test::pumpPending();
  EXPECT_EQ(shownTexts(), expectedTexts("ar"));
  EXPECT_EQ(screen_.get_direction(), Gtk::TEXT_DIR_RTL);
  EXPECT_TRUE(ui_test::pumpUntil([&] { return backAtTheRight(); }));
}

TEST_F(LocaleSwitchTest, ArabicKeepsLatinDigits) {
  const std::string stale = screen_.staleBar().text();
  // U+2066 and U+2069 isolate the date as left-to-right text, so its parts keep their order inside
  // the Arabic line.
  EXPECT_EQ(stale, tr("staleTag", "ar") + " · \u20662025-03-02 00:30\u2069");
  EXPECT_EQ(std::string(screen_.addressField().valueText()), "Route de l’aéroport, Es Senia, Oran");
}

TEST(LocaleDirectionTest, MapsLanguagesToDirections) {
  EXPECT_EQ(app::LocaleDirection::of("ar"), Gtk::TEXT_DIR_RTL);
  EXPECT_EQ(app::LocaleDirection::of("fr"), Gtk::TEXT_DIR_LTR);
  EXPECT_EQ(app::LocaleDirection::of("en"), Gtk::TEXT_DIR_LTR);
}

TEST(LocaleDirectionTest, StopsFollowingWhenGone) {
  ui_test::DirectionGuard guard(Gtk::TEXT_DIR_LTR);
  fw::ProviderContainer container({app::localeProvider.overrideWithValue("fr")});
  {
    app::LocaleDirection direction(container);
    container.read(app::localeProvider.notifier())->set("ar");
    // No main loop runs between the set and this check, so the direction has to change within the
    // call.
    EXPECT_EQ(Gtk::Widget::get_default_direction(), Gtk::TEXT_DIR_RTL);
  }
  container.read(app::localeProvider.notifier())->set("en");
  // The follower went out of scope above. Had it still been listening, English would have turned
  // the default back to left-to-right.
  EXPECT_EQ(Gtk::Widget::get_default_direction(), Gtk::TEXT_DIR_RTL);
}

}  // namespace
