/*
 * Installs style rules for the whole screen through one sheet object and reads their effect back
 * as the text colour of two labels. The fixture puts the labels in a shown window, each with a
 * style class of its own, so a rule for one class leaves the other label alone. A test makes its
 * own sheet, applies text to it, and compares colours before and after a replacement, a refused
 * text, a removal or the sheet's destruction. The last test watches the toolkit's dark setting
 * instead, which is shared by the whole process.
 */
#include <gtest/gtest.h>
#include <state/scoped_connection.h>
#include <ui/screen_style_sheet.h>
#include <ui/ui_error.h>

#include <string>

namespace {

// Asks for the colour of the widget's current state, which is the one it is drawn with. An opaque
// colour comes back in decimal form, so #FF0000 reads "rgb(255,0,0)".
std::string colourOf(Gtk::Widget& widget) {
  auto rgba = widget.get_style_context()->get_color(widget.get_style_context()->get_state());
  return rgba.to_string();
}

class ScreenStyleSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first_.get_style_context()->add_class("first");
    second_.get_style_context()->add_class("second");
    box_.pack_start(first_);
    box_.pack_start(second_);
    window_.add(box_);
    window_.show_all();
  }

  Gtk::Window window_;
  Gtk::Box box_;
  Gtk::Label first_{"first"}, second_{"second"};
};

TEST_F(ScreenStyleSheetTest, ApplyingNewTextReplacesTheOldRules) {
  fw::ui::ScreenStyleSheet sheet;
  sheet.apply(".first { color: #FF0000; }", false);
  EXPECT_EQ(colourOf(first_), "rgb(255,0,0)");
  sheet.apply(".second { color: #0000FF; }", false);
  EXPECT_EQ(colourOf(second_), "rgb(0,0,255)");
  EXPECT_NE(colourOf(first_), "rgb(255,0,0)");  // the first sheet is gone, not layered under
}

TEST_F(ScreenStyleSheetTest, InvalidTextIsRefusedAndTheSheetStays) {
  fw::ui::ScreenStyleSheet sheet;
  sheet.apply(".first { color: #FF0000; }", false);
  try {
    sheet.apply(".first { colour: blue; }", false);
    ADD_FAILURE() << "invalid property accepted";
  } catch (const fw::ui::UiError& error) {
    EXPECT_NE(std::string(error.what()).find("colour"), std::string::npos) << error.what();
  }
  // The refused text must leave the earlier rules in force, not an empty sheet.
  EXPECT_EQ(colourOf(first_), "rgb(255,0,0)");
  EXPECT_TRUE(sheet.installed());
}

TEST_F(ScreenStyleSheetTest, RemovingOrDestroyingTakesTheRulesAway) {
  {
    fw::ui::ScreenStyleSheet sheet;
    sheet.apply(".first { color: #00FF00; }", true);
    EXPECT_EQ(colourOf(first_), "rgb(0,255,0)");
    EXPECT_TRUE(Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme().get_value());
    sheet.remove();
    EXPECT_FALSE(sheet.installed());
    EXPECT_NE(colourOf(first_), "rgb(0,255,0)");
    // Applied again after remove(), so that the destructor has rules to take away when the block
    // ends.
    sheet.apply(".first { color: #00FF00; }", false);
  }
  EXPECT_NE(colourOf(first_), "rgb(0,255,0)");
}

// GTK parses its whole theme again each time the dark-variant setting is written (it
// reloads on the notification, whatever the value), so the sheet writes it only to change it.
TEST_F(ScreenStyleSheetTest, TheToolkitsThemeIsReloadedOnlyWhenTheDarkChoiceChanges) {
  auto settings = Gtk::Settings::get_default();
  auto preferDark = settings->property_gtk_application_prefer_dark_theme();
  // Written before the counter is connected, so that this write is not counted whatever the
  // setting was.
  preferDark = false;
  int reloads = 0;
  fw::ScopedConnection counting(preferDark.signal_changed().connect([&] { ++reloads; }));
  fw::ui::ScreenStyleSheet sheet;
  struct Step {
    bool darkBase;
    int reloadsAfter;
  };
  // The count is a running total: three applies with true in a row add one reload between them,
  // and going back to false adds the second.
  const Step steps[] = {{false, 0}, {true, 1}, {true, 1}, {true, 1}, {false, 2}, {false, 2}};
  for (const auto& step : steps) {
    sheet.apply(".first { color: #FF0000; }", step.darkBase);
    EXPECT_EQ(preferDark.get_value(), step.darkBase);
    EXPECT_EQ(reloads, step.reloadsAfter) << "after applying with darkBase " << step.darkBase;
  }
}

}  // namespace
