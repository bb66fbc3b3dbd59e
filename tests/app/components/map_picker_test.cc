/*
 * Drives the location picker through its own widgets and checks which point it hands back. In the
 * fixture tests, open() builds a harness with loopback tiles and a scripted desktop position,
 * starts the picker as a task and pumps the main loop until its map is ready. The tests then
 * click, tap or press keys and pump again, because the answer arrives only while the loop runs.
 * The task stores it in answer_ and sets finished_, which keeps "closed without a point" apart
 * from "not answered yet".
 */
#include <gdk/gdkkeysyms.h>
#include <async/lifetime.h>
#include <async/run_sync.h>
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <ui/find_widget.h>

#include <cstdio>

#include "components/map_picker_sheet.h"
#include "framework/ui/ui_test_support.h"
#include "map_harness.h"

namespace {

using app::MapPickerSheet;
using fw::map::LatLng;

// A picker opened over a page, its answer kept when it completes.
class MapPickerTest : public ::testing::Test {
 protected:
  // The page is shown before the picker starts, since the picker needs the window host around it.
  // The position script is still at its defaults here, permission granted but no fix; tests that
  // want another one change it after this returns and before they click the locate button.
  void open(std::optional<LatLng> start, std::string language = "en") {
    harness_ = std::make_unique<maptest::MapHarness>(language);
    ASSERT_TRUE(harness_->show(page_));
    fw::spawn(run(this, start), "picker test: ");
    ASSERT_TRUE(ui_test::pumpUntil([&] { return sheet() != nullptr && sheet()->map().ready(); }));
  }
  // A sheet left open at the end of a test completes when its window goes, after this
  // fixture: the token keeps that late answer out of it.
  static fw::Task<void> run(MapPickerTest* self, std::optional<LatLng> start) {
    // Taken while the fixture is surely alive. After the wait only this token, a local of the
    // coroutine, may be touched until it has been checked; self may be dangling by then.
    const fw::LifetimeToken alive = self->lifetime_.token();
    auto answer = co_await app::pickLocationOnMap(self->page_, self->harness_->container(), start, "Chantier");
    if (!alive) co_return;
    self->answer_ = answer;
    self->finished_ = true;
  }

  // Looked up afresh on each call, and null both before the sheet opens and after it closes, so no
  // test holds on to a sheet that has gone.
  MapPickerSheet* sheet() {
    auto* modal = harness_->host.topModal();
    return modal ? findSheet(*modal) : nullptr;
  }
  // Depth first, testing the widget itself before its children; null when the subtree holds no
  // picker.
  static MapPickerSheet* findSheet(Gtk::Widget& root) {
    if (auto* s = dynamic_cast<MapPickerSheet*>(&root)) return s;
    if (auto* c = dynamic_cast<Gtk::Container*>(&root))
      for (Gtk::Widget* child : c->get_children())
        if (auto* s = findSheet(*child)) return s;
    return nullptr;
  }
  // Throws for a missing widget, which googletest reports as a failure naming the key, where a
  // null pointer would crash the whole run.
  template <class T>
  T& part(const char* key) {
    auto* w = fw::ui::findWidgetAs<T>(harness_->host, key);
    if (!w) throw std::runtime_error(std::string("no ") + key);
    return *w;
  }
  std::string snack() { return harness_->host.snackBars().showing() ? harness_->host.snackBars().text() : ""; }

  // Built in open(), because the language is known only there.
  std::unique_ptr<maptest::MapHarness> harness_;
  Gtk::Button page_{"page"};
  std::optional<LatLng> answer_;
  bool finished_ = false;
  // Declared last, so destroyed first: the token expires before answer_ goes and before the
  // harness closes its window, which is what completes a sheet still open.
  fw::Lifetime lifetime_;
};

TEST_F(MapPickerTest, OpenedWithAPointStartsOnItReadyToConfirm) {
  open(LatLng{36.9, 7.75});
  MapPickerSheet& s = *sheet();
  EXPECT_DOUBLE_EQ(s.map().camera().zoom(), 16);
  EXPECT_EQ(s.map().camera().center(), (LatLng{36.9, 7.75}));
  EXPECT_EQ(part<Gtk::Label>(MapPickerSheet::kCoordinatesKey).get_text(), "36.900000, 7.750000");
  EXPECT_TRUE(part<Gtk::Button>(MapPickerSheet::kConfirmKey).get_sensitive());
  EXPECT_EQ(part<Gtk::Label>(MapPickerSheet::kTitleKey).get_text(), "Chantier");
  EXPECT_EQ(part<Gtk::Label>(MapPickerSheet::kHintKey).get_text(), "Tap the map to drop the pin, then confirm.");
  EXPECT_EQ(part<Gtk::Button>(MapPickerSheet::kLocateKey).get_tooltip_text(), "Use my position");
  // Gives a desktop lookup the chance to start, so that the zero below means that none was made
  // when a point is given.
  ui_test::pumpPending();
  EXPECT_EQ(harness_->position.permissionRequests, 0);
  part<Gtk::Button>(MapPickerSheet::kConfirmKey).clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return finished_; }));
  ASSERT_TRUE(answer_.has_value());
  EXPECT_EQ(*answer_, (LatLng{36.9, 7.75}));
}

TEST_F(MapPickerTest, WithoutAPointTriesTheDesktopQuietlyThenWaitsForATap) {
  open(std::nullopt);
  MapPickerSheet& s = *sheet();
  EXPECT_EQ(s.map().camera().center(), MapPickerSheet::kDefaultCenter);
  EXPECT_DOUBLE_EQ(s.map().camera().zoom(), 12);
  // Without a pin there is nothing to confirm and no coordinates to show.
  EXPECT_FALSE(part<Gtk::Button>(MapPickerSheet::kConfirmKey).get_sensitive());
  EXPECT_FALSE(part<Gtk::Label>(MapPickerSheet::kCoordinatesKey).get_visible());
  // The quiet attempt after the first frame: this desktop has no fix, and says nothing.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return harness_->position.positionRequests == 1 && !s.locating(); }));
  EXPECT_EQ(snack(), "");
  EXPECT_FALSE(s.pin().has_value());

  // A tap: that point, the camera stays.
  const auto camera = s.map().camera();
  // The camera was copied before this click, so the expected point comes from the view that was
  // tapped, even if the tap were to move the map.
  ui_test::click(s.map(), 100, 120);
  const LatLng tapped = camera.toLatLng({100, 120});
  ASSERT_TRUE(s.pin().has_value());
  EXPECT_EQ(*s.pin(), tapped);
  EXPECT_EQ(s.map().camera().center(), camera.center());
  EXPECT_TRUE(part<Gtk::Button>(MapPickerSheet::kConfirmKey).get_sensitive());
  // The longest pair, "-90.000000, -180.000000", takes 23 characters and a terminator.
  char expected[64];
  std::snprintf(expected, sizeof expected, "%.6f, %.6f", tapped.latitude, tapped.longitude);
  EXPECT_EQ(part<Gtk::Label>(MapPickerSheet::kCoordinatesKey).get_text(), expected);

  part<Gtk::Button>(MapPickerSheet::kConfirmKey).clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return finished_; }));
  ASSERT_TRUE(answer_.has_value());
  EXPECT_EQ(*answer_, tapped);
  // Still the one request of the quiet attempt: neither the tap nor the confirmation asked again.
  EXPECT_EQ(harness_->position.permissionRequests, 1);
}

TEST_F(MapPickerTest, LocateWithPermissionRefusedSaysSoAndKeepsThePoint) {
  open(LatLng{36.8, 7.7});
  // Early enough, because a picker opened on a point has asked for nothing yet.
  harness_->position.grant = false;
  part<Gtk::Button>(MapPickerSheet::kLocateKey).clicked();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !sheet()->locating(); }));
  EXPECT_EQ(snack(), "Position unavailable. Tap the map instead.");
  EXPECT_EQ(sheet()->pin(), (LatLng{36.8, 7.7}));
  // A refusal ends the attempt before any position is read.
  EXPECT_EQ(harness_->position.positionRequests, 0);
}

TEST_F(MapPickerTest, LocateTakesThePositionAndMovesThereWhileTheButtonWaits) {
  open(LatLng{36.8, 7.7});
  harness_->position.grant = true;
  harness_->position.position = LatLng{36.91234567, 7.76543219};
  // In place before the click, because the scripted permission looks for the gate as it runs. It
  // holds the request half way, so the waiting state can be checked.
  harness_->position.gate = std::make_shared<fw::Completer<void>>();
  auto& locate = part<Gtk::Button>(MapPickerSheet::kLocateKey);
  locate.clicked();
  EXPECT_TRUE(sheet()->locating());
  EXPECT_FALSE(locate.get_sensitive());
  locate.clicked();  // disabled: a second request does not start
  ui_test::pumpPending();
  EXPECT_EQ(harness_->position.permissionRequests, 1);
  // Lets the permission through; the position is read next and becomes the pin.
  harness_->position.gate->complete();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !sheet()->locating(); }));
  EXPECT_TRUE(locate.get_sensitive());
  EXPECT_EQ(sheet()->pin(), (LatLng{36.91234567, 7.76543219}));
  EXPECT_DOUBLE_EQ(sheet()->map().camera().zoom(), 16);
  // The label rounds to six decimals, 36.91234567 to 36.912346, while the pin above keeps the full
  // value.
  EXPECT_EQ(part<Gtk::Label>(MapPickerSheet::kCoordinatesKey).get_text(), "36.912346, 7.765432");
  EXPECT_EQ(snack(), "");
}

TEST_F(MapPickerTest, DismissingCompletesWithNoneEvenWithAPoint) {
  // Starting on a point matters here: Escape has to discard a choice that could have been
  // confirmed.
  open(LatLng{36.9, 7.75});
  // The keyboard moves into the sheet once it is laid out; Escape is pressed there.
  ASSERT_TRUE(ui_test::pumpUntil([&] {
    Gtk::Widget* focus = harness_->window.get_focus();
    return focus && focus->is_ancestor(*sheet());
  }));
  ui_test::pressKey(harness_->window, GDK_KEY_Escape);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return finished_; }));
  EXPECT_FALSE(answer_.has_value());
}

TEST_F(MapPickerTest, CoordinatesReadLeftToRightInArabicAndTilesNameThePicker) {
  // Set before the sheet is built. With a left-to-right default the direction check on the label
  // would prove nothing.
  ui_test::DirectionGuard rtl(Gtk::TEXT_DIR_RTL);
  // A leading minus and a pair of numbers are what right-to-left layout would rearrange.
  open(LatLng{-33.8688, 151.2093}, "ar");
  auto& coordinates = part<Gtk::Label>(MapPickerSheet::kCoordinatesKey);
  EXPECT_EQ(coordinates.get_direction(), Gtk::TEXT_DIR_LTR);
  EXPECT_EQ(coordinates.get_text(), "-33.868800, 151.209300");
  EXPECT_EQ(part<Gtk::Button>(MapPickerSheet::kLocateKey).get_tooltip_text(), "استخدام موقعي");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !harness_->server.requests().empty(); }));
  // A missing header becomes an empty text, so the check fails instead of throwing.
  EXPECT_NE(harness_->server.requests().front().header("User-Agent").value_or("").find("com.tolbrenn.gps"),
            std::string::npos);
  // The pin marker stands on the point with its name.
  const auto at = sheet()->map().toScreen({-33.8688, 151.2093});
  EXPECT_EQ(sheet()->map().labelAt(at), "الموقع المحدد");
}

// The harness only supplies a container; the button is in no window at all. runSync brings the
// task's exception out to this call.
TEST(MapPicker, NeedsAWindowHost) {
  maptest::MapHarness h;
  Gtk::Button alone("alone");
  EXPECT_THROW(fw::runSync(app::pickLocationOnMap(alone, h.container(), std::nullopt, "x")), std::logic_error);
}

}  // namespace
