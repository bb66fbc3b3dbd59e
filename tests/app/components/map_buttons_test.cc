/*
 * Clicks the map buttons and the address retry row and checks what they do, how large they are and
 * which colours they take. A scripted opener stands in for the browser: it records the addresses
 * it is given and can refuse or fail. As opening is asynchronous, the tests wait for opening() to
 * turn false before they look at the opener or the snack bar.
 */
#include <gtest/gtest.h>
#include <ui/lucide.h>

#include <cmath>
#include <cstdint>

#include "components/address_retry_row.h"
#include "components/map_icon_button.h"
#include "components/open_in_google_maps_button.h"
#include "framework/ui/ui_test_support.h"
#include "map_harness.h"

namespace {

TEST(OpenInGoogleMapsButton, OpensThePointsSearchInTheBrowser) {
  maptest::MapHarness h;
  app::OpenInGoogleMapsButton button(h.container(), 36.9, -7.75);
  ASSERT_TRUE(h.show(button));
  EXPECT_EQ(button.get_name(), "open-google-maps");
  EXPECT_EQ(button.labelText(), "Open in Google Maps");
  button.clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !button.opening(); }));
  EXPECT_EQ(h.opener.opened,
            (std::vector<std::string>{"https://www.google.com/maps/search/?api=1&query=36.900000%2C-7.750000"}));
  EXPECT_FALSE(h.host.snackBars().showing());
}

TEST(OpenInGoogleMapsButton, EveryFailureBecomesTheSnackBar) {
  struct Case {
    const char* name;
    bool answer;
    bool fail;
  };
  // The second case sets answer to true as well, so a failing opener must lead to the message
  // whatever its answer would have been.
  for (const Case& c : {Case{"nothing opened", false, false}, Case{"opener failed", true, true}}) {
    SCOPED_TRACE(c.name);
    maptest::MapHarness h("fr");
    h.opener.answer = c.answer;
    h.opener.fail = c.fail;
    app::OpenInGoogleMapsButton button(h.container(), 1, 2, true);
    ASSERT_TRUE(h.show(button));
    EXPECT_EQ(button.labelText(), "Ouvrir dans Google Maps");
    button.clicked();
    ASSERT_TRUE(ui_test::pumpUntil([&] { return !button.opening(); }));
    EXPECT_EQ(h.opener.opened.size(), 1u);
    ASSERT_TRUE(h.host.snackBars().showing());
    EXPECT_EQ(h.host.snackBars().text(), "Impossible d’ouvrir Google Maps sur ce téléphone.");
  }
}

TEST(OpenInGoogleMapsButton, WithoutAHostAFailureIsQuiet) {
  maptest::MapHarness h;
  h.opener.answer = false;
  // A plain window has no WindowHost and so nowhere to show a snack bar. The attempt must still
  // end and leave the button idle.
  Gtk::Window bare;
  app::OpenInGoogleMapsButton button(h.container(), 1, 2);
  bare.add(button);
  bare.show_all();
  button.clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !button.opening(); }));
  EXPECT_EQ(h.opener.opened.size(), 1u);
  // Detaches the button while both it and the window still exist.
  bare.remove();
}

TEST(MapIconButton, RunsItsActionAndShowsWhetherItIsActive) {
  int taps = 0;
  // The button is never put in a window: clicked() emits the signal directly, so the action runs
  // without layout or pointer events.
  app::MapIconButton button(fw::ui::lucide::layers, [&] { ++taps; }, true);
  EXPECT_TRUE(button.active());
  EXPECT_TRUE(button.get_style_context()->has_class("active"));
  button.clicked();
  button.clicked();
  EXPECT_EQ(taps, 2);
  button.setActive(false);
  EXPECT_FALSE(button.get_style_context()->has_class("active"));
  EXPECT_EQ(button.icon().glyph(), fw::ui::lucide::layers);
}

// Reads the background for the widget's current state, which during a transition is a value on the
// way. GTK hands out an allocated copy that has to be freed; if there is none, the result is
// transparent black.
GdkRGBA backgroundOf(Gtk::Widget& w) {
  GdkRGBA* raw = nullptr;
  gtk_style_context_get(w.get_style_context()->gobj(), gtk_style_context_get_state(w.get_style_context()->gobj()),
                        "background-color", &raw, nullptr);
  GdkRGBA out{};
  if (raw) {
    out = *raw;
    gdk_rgba_free(raw);
  }
  return out;
}

// Splits 0xRRGGBB into channels and scales them to 0..1, so 0x0B1730 gives about 0.043, 0.090 and
// 0.188. The tolerance of 0.01 is about two and a half steps of 255. Alpha is not compared.
bool isColour(const GdkRGBA& c, std::uint32_t rgb) {
  return std::abs(c.red - ((rgb >> 16) & 0xFF) / 255.0) < 0.01 && std::abs(c.green - ((rgb >> 8) & 0xFF) / 255.0) < 0.01 &&
         std::abs(c.blue - (rgb & 0xFF) / 255.0) < 0.01;
}

TEST(MapIconButton, IsASquareOfFortyEightInNavyOrLayerOrange) {
  maptest::MapHarness h;
  Gtk::Box holder;
  app::MapIconButton navy(fw::ui::lucide::plus, [] {}, false);
  app::MapIconButton orange(fw::ui::lucide::layers, [] {}, true);
  holder.pack_start(navy, Gtk::PACK_SHRINK);
  holder.pack_start(orange, Gtk::PACK_SHRINK);
  ASSERT_TRUE(h.show(holder));
  EXPECT_EQ(navy.get_allocated_width(), 48);
  EXPECT_EQ(navy.get_allocated_height(), 48);
  EXPECT_EQ(orange.get_allocated_width(), 48);
  // The colour change animates; wait (bounded) for where it ends.
  EXPECT_TRUE(ui_test::pumpUntil([&] { return isColour(backgroundOf(navy), 0x0B1730); }));
  EXPECT_TRUE(ui_test::pumpUntil([&] { return isColour(backgroundOf(orange), 0xEA580C); }));
  // Switching the state off has to bring the drawn colour back, not just remove the style class.
  orange.setActive(false);
  EXPECT_TRUE(ui_test::pumpUntil([&] { return isColour(backgroundOf(orange), 0x0B1730); }));
}

TEST(AddressRetryRow, ShowsItsLabelAndRetries) {
  maptest::MapHarness h("fr");
  int retries = 0;
  app::AddressRetryRow row(h.container(), [&] { ++retries; });
  ASSERT_TRUE(h.show(row));
  EXPECT_EQ(row.label().get_text(), "Adresse");
  EXPECT_EQ(row.retryButton().labelText(), "Réessayer");
  EXPECT_EQ(row.retryButton().get_name(), "address-retry");
  // The row may stretch its button, so 48 is a lower bound here and not an exact size.
  EXPECT_GE(row.retryButton().get_allocated_width(), 48);
  EXPECT_GE(row.retryButton().get_allocated_height(), 48);
  row.retryButton().clicked();
  EXPECT_EQ(retries, 1);
}

}  // namespace
