/*
 * Opens the operations sheet over a page and checks its look, its ways of closing and what it
 * reports. The fixture's open() shows a sheet from the page button and leaves a coroutine waiting
 * for it to close, which then writes into result_. That field has three states: empty while the
 * sheet is open, holding an empty any after a close without a value, and holding a filled any when
 * the content gave one. Closing takes turns of the main loop, so the tests pump until the state
 * they expect is reached.
 */
#include <async/spawn.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <state/state.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <any>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "components/ops_field.h"
#include "components/ops_palette.h"
#include "components/ops_sheet.h"
#include "components/show_ops_sheet.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/theme/ops_dark.h"
#include "framework/ui/ui_test_support.h"

namespace {

using namespace std::chrono_literals;

// The task is taken by value, so the coroutine's own frame keeps it through the wait. The pointer
// is not owned: its target has to outlive the closing.
fw::Task<void> recordClosing(fw::Task<std::any> closing, std::optional<std::any>* result) {
  *result = co_await std::move(closing);
}

// GTK allocates the colour it returns and the caller frees it, hence the copy before the free. The
// normal state is asked for whatever state the widget is in.
GdkRGBA backgroundOf(Gtk::Widget& widget) {
  GdkRGBA* colour = nullptr;
  gtk_style_context_get(widget.get_style_context()->gobj(), GTK_STATE_FLAG_NORMAL, "background-color", &colour, nullptr);
  GdkRGBA copy = *colour;
  gdk_rgba_free(colour);
  return copy;
}

// A window whose page holds one focused button, and a sheet opened from that button.
class OpsSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_.set_name("page-button");
    host_.setContent(page_);
    window_.set_default_size(480, 640);
    window_.add(host_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
    // The Escape test relies on this: it waits for the focus to leave the button and later to come
    // back to it.
    page_.grab_focus();
  }

  // A sheet's task writes into this fixture: it must have ended before the fixture goes.
  void TearDown() override {
    while (auto* layer = host_.topModal()) layer->close();
    // Nothing to wait for if open() was never called; otherwise the coroutine has to have stored
    // its result.
    EXPECT_TRUE(ui_test::pumpUntil([&] { return !opened_ || result_.has_value(); }));
  }

  // The sheet is managed, so it goes with the layer that holds it, and the reference is good only
  // until then. The modal is up when this returns, without pumping.
  app::OpsSheet& open() {
    opened_ = true;
    auto* sheet = Gtk::make_managed<app::OpsSheet>(
        container_, "Truck 12", std::vector<Gtk::Widget*>{Gtk::make_managed<app::OpsField>("Plate", "12345-116-16")});
    fw::spawn(recordClosing(app::showOpsSheet(page_, *sheet), &result_), "sheet: ");
    return *sheet;
  }

  // The result, the modal count and the removal of the widget need not change in the same turn of
  // the loop, so all three are required.
  bool closedAndGone() { return result_.has_value() && host_.openModals() == 0 && !fw::ui::findWidget(host_, "ops-sheet"); }

  fw::ProviderContainer container_{{app::localeProvider.overrideWithValue("en")}};
  Gtk::Window window_;
  fw::ui::WindowHost host_;
  Gtk::Button page_{"Page"};
  std::optional<std::any> result_;
  bool opened_ = false;
};

TEST_F(OpsSheetTest, OpensInTheOperationsLookWithTitleAndClose) {
  auto& sheet = open();
  ASSERT_EQ(host_.openModals(), 1);
  EXPECT_EQ(sheet.title(), "Truck 12");
  EXPECT_EQ(sheet.closeButton().get_tooltip_text(), "Close");
  auto* field = fw::ui::findWidgetAs<app::OpsField>(sheet, "ops-field");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->valueText(), "12345-116-16");
  auto* layer = host_.topModal();
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->get_style_context()->has_class(app::OpsDark::styleClass));
  // The cast to a reference throws if the panel is not a Bin, which fails the test here instead of
  // at a null pointer.
  auto* body = dynamic_cast<Gtk::Bin&>(layer->panel()).get_child();
  ASSERT_NE(body, nullptr);
  const GdkRGBA fill = backgroundOf(*body);
  // GDK channels run from 0 to 1 and the palette's from 0 to 255. Half a step of tolerance absorbs
  // float rounding but not a neighbouring shade.
  EXPECT_NEAR(fill.red * 255, app::OpsPalette::sheet.red(), 0.5);
  EXPECT_NEAR(fill.green * 255, app::OpsPalette::sheet.green(), 0.5);
  EXPECT_NEAR(fill.blue * 255, app::OpsPalette::sheet.blue(), 0.5);
  EXPECT_FALSE(result_.has_value());
}

TEST_F(OpsSheetTest, ClosesWithEscapeWithoutAValue) {
  open();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return window_.get_focus() != &page_; }));  // the sheet has the keyboard
  ui_test::pressKey(window_, GDK_KEY_Escape);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return closedAndGone(); }));
  // The outer optional is filled, the any inside is empty: closed, with nothing chosen.
  EXPECT_FALSE(result_->has_value());
  EXPECT_TRUE(ui_test::pumpUntil([&] { return window_.get_focus() == &page_; }));
}

TEST_F(OpsSheetTest, ClosesWithItsCloseButtonOrWithTheContentsValue) {
  // The first way goes through the sheet's own button, the second closes the layer with a value as
  // the sheet's content would.
  const std::vector<std::pair<std::string, std::function<void(app::OpsSheet&)>>> ways = {
      {"close button", [](app::OpsSheet& sheet) { sheet.closeButton().clicked(); }},
      {"content", [this](app::OpsSheet&) { host_.topModal()->close(std::any(std::string("saved"))); }},
  };
  for (const auto& [name, closeIt] : ways) {
    SCOPED_TRACE(name);
    // Left over from the first round, a result would make closedAndGone() look at the wrong
    // sheet's answer.
    result_.reset();
    closeIt(open());
    ASSERT_TRUE(ui_test::pumpUntil([&] { return closedAndGone(); }));
    if (name == "content") {
      // any_cast needs the exact type, which is why the value was wrapped as a std::string and not
      // as a bare literal.
      EXPECT_EQ(std::any_cast<std::string>(*result_), "saved");
    } else {
      EXPECT_FALSE(result_->has_value());
    }
  }
}

// Uses a window of its own, since it destroys it. opened_ stays false here, so the test itself
// waits for the result that TearDown would otherwise wait for.
TEST_F(OpsSheetTest, ASheetThatGoesWithItsWindowStillCompletes) {
  auto window = std::make_unique<Gtk::Window>();  // closed below with the sheet still open
  auto* host = Gtk::make_managed<fw::ui::WindowHost>();
  auto* page = Gtk::make_managed<Gtk::Label>("page");
  host->setContent(*page);
  window->add(*host);
  window->show_all();
  fw::spawn(recordClosing(app::showOpsSheet(*page, *Gtk::make_managed<Gtk::Label>("content")), &result_), "sheet: ");
  // Takes the managed host, page and sheet down with it; the waiting coroutine still has to be
  // resumed.
  window.reset();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return result_.has_value(); }));
  EXPECT_FALSE(result_->has_value());
}

TEST_F(OpsSheetTest, OpeningOutsideAWindowHostFails) {
  Gtk::Box loose;
  // Thrown by the call itself, before any task is awaited, so the result can be dropped.
  EXPECT_THROW((void)app::showOpsSheet(loose, *Gtk::make_managed<Gtk::Label>("content")), std::logic_error);
}

// An outcome shown from inside a sheet appears in the window's one snack bar, above the
// sheet, and leaves by itself.
TEST_F(OpsSheetTest, SnackBarShowsAboveTheSheetAndLeaves) {
  auto& sheet = open();
  auto* host = fw::ui::WindowHost::of(sheet);
  ASSERT_EQ(host, &host_);
  // 80 ms keeps the test short while leaving the message up long enough to be seen showing.
  host->snackBars().showMessage(app::tr("offlineBanner", container_.read(app::localeProvider)), {}, {}, 80ms);
  EXPECT_TRUE(host->snackBars().showing());
  EXPECT_EQ(host->snackBars().text(), "Offline — showing last known data");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return host->snackBars().get_child_revealed(); }));
  // The snack bar is the last overlay: drawn over the sheet.
  std::vector<Gtk::Widget*> layers = host_.get_children();
  // A bar missing from the children stays at -1, which can't be greater than the sheet's index, so
  // the check fails.
  int sheetIndex = -1, barIndex = -1;
  for (int i = 0; i < static_cast<int>(layers.size()); ++i) {
    if (layers[static_cast<std::size_t>(i)] == host_.topModal()) sheetIndex = i;
    if (layers[static_cast<std::size_t>(i)] == &host->snackBars()) barIndex = i;
  }
  EXPECT_GT(barIndex, sheetIndex);
  EXPECT_TRUE(ui_test::pumpUntil([&] { return !host->snackBars().showing(); }));
  // child-revealed turns false only when the hiding transition has ended, so it gets a wait of its
  // own.
  EXPECT_TRUE(ui_test::pumpUntil([&] { return !host->snackBars().get_child_revealed(); }));
  EXPECT_EQ(host_.openModals(), 1);  // the message left, the sheet stayed
}

}  // namespace
