/*
 * Builds the state widgets of the app one at a time and checks what a user would see for a given
 * value, error, locale or online state. The widgets read their surroundings from the fixture's
 * provider container, so a test changes locale or connectivity through a notifier and then pumps
 * the main loop until the widget has followed. Widgets that need styling, mapping or sizes are put
 * in the fixture's window; the others are inspected as bare widget trees. Lookups go by widget
 * name, so those names are part of what is tested.
 */
#include <gtest/gtest.h>
#include <state/state.h>
#include <ui/find_widget.h>
#include <ui/lucide.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/async_list_section.h"
#include "components/live_error.h"
#include "components/load_more_row.h"
#include "components/more_details.h"
#include "components/offline_banner.h"
#include "components/ops_app_bar.h"
#include "components/ops_chip.h"
#include "components/ops_field.h"
#include "components/role_aware_error.h"
#include "components/role_locked_view.h"
#include "components/theme/kavri_colors.h"
#include "data/online/online_provider.h"
#include "framework/ui/ui_test_support.h"

namespace {

using app::ApiFailure;
using Rows = std::vector<std::string>;
using Value = fw::AsyncValue<Rows>;

// A missing label gives a marker text instead of a null dereference, so a failed comparison prints
// the name that was looked for.
std::string labelTextOf(Gtk::Widget& root, const std::string& name) {
  auto* label = fw::ui::findWidgetAs<Gtk::Label>(root, name);
  return label ? std::string(label->get_text()) : "<no label " + name + ">";
}

// Reads the widget's own visible flag, not whether it is on screen. A widget that does not exist
// counts as not shown, so EXPECT_FALSE(shown(...)) accepts both a hidden and an absent widget.
bool shown(Gtk::Widget& root, const std::string& name) {
  auto* widget = fw::ui::findWidget(root, name);
  return widget && widget->get_visible();
}

class StateViewsTest : public ::testing::Test {
 protected:
  // A failed ASSERT leaves only this helper, not the calling test, which goes on with its next
  // line. A widget local to a test is destroyed before window_, since the fixture outlives the
  // test body.
  void showInWindow(Gtk::Widget& widget) {
    window_.set_default_size(420, 480);
    window_.add(widget);
    ASSERT_TRUE(ui_test::showAndWait(window_));
  }

  // The container is declared before the window so that it is destroyed after it. The locale
  // starts as English because the expected texts are written in English.
  fw::ProviderContainer container_{{app::localeProvider.overrideWithValue("en")}};
  Gtk::Window window_;
};

TEST_F(StateViewsTest, RoleLockedViewSaysThePermissionIsMissing) {
  app::RoleLockedView view(container_);
  showInWindow(view);
  EXPECT_EQ(labelTextOf(view, "role-locked-title"), "Not in your role");
  EXPECT_EQ(labelTextOf(view, "role-locked-message"),
            "Your role does not include this. Ask an administrator if you need it.");
  EXPECT_TRUE(shown(view, "role-locked-title"));
  // No action was passed to the view, so there must be no visible button for one.
  EXPECT_FALSE(shown(view, "role-locked-action"));
  // The view already exists when the locale changes, so this checks that it listens to the
  // provider and does not read the text just once at construction.
  container_.read(app::localeProvider.notifier())->set("fr");
  EXPECT_TRUE(ui_test::pumpUntil(
      [&] { return labelTextOf(view, "role-locked-title") == app::tr("roleLockNoPermission", "fr"); }));
}

// What a section over a list shows for each state of its value.
struct SectionCase {
  // Goes into SCOPED_TRACE, which makes a failure inside the loop name its case.
  std::string name;
  Value value;
  std::string part;  // the widget that must be there
  // Left empty when the part is not a label, as with the retry button of "failed elsewhere"; the
  // text check is then skipped.
  std::string text;  // and its text, when it is a label
};

// The order of the cases does not matter, since the test builds a new section for each. Two
// refusals, with and without a server message, must end in the same locked view, while a 404 is
// treated as an empty list and not as an error.
std::vector<SectionCase> sectionCases() {
  // The generic parameter keeps the concrete type of the error, so the exception pointer holds an
  // ApiFailure or a runtime_error and the section can tell them apart.
  const auto failure = [](auto error) { return Value::error(std::make_exception_ptr(error)); };
  return {
      {"first load", Value::loading(), "live-loading-text", "Loading live data…"},
      {"refused", failure(ApiFailure(403, "Drivers may not")), "role-locked-title", "Not in your role"},
      {"refused by the client", failure(ApiFailure(403)), "role-locked-title", "Not in your role"},
      {"failed", failure(ApiFailure(500, "boom")), "live-error-message",
       "Could not load live data. Check connection and retry."},
      {"failed elsewhere", failure(std::runtime_error("disk")), "live-error-action", ""},
      {"not offered by the server", failure(ApiFailure(404)), "live-empty-message",
       "The server does not offer this list."},
      {"empty", Value::data({}), "live-empty-message", "No trucks yet"},
      {"rows", Value::data({"Truck 12", "Truck 31"}), "rows-Truck 31", "Truck 31"},
      {"refreshing rows", Value::loading().withPrevious(Value::data({"Truck 12"})), "rows-Truck 12", "Truck 12"},
  };
}

// Row builder handed to the sections. The box and labels are managed, so the container they are
// added to owns them, which is what makes returning a reference workable. The row text goes into
// the widget name: "Truck 31" is found as "rows-Truck 31".
Gtk::Widget& rowLabels(const Rows& rows) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  for (const auto& row : rows) {
    auto* label = Gtk::make_managed<Gtk::Label>(row);
    label->set_name("rows-" + row);
    box->pack_start(*label, Gtk::PACK_SHRINK);
  }
  return *box;
}

TEST_F(StateViewsTest, AsyncListSectionShowsTheViewOfEachState) {
  for (const auto& c : sectionCases()) {
    SCOPED_TRACE(c.name);
    // Declared inside the loop, so the count starts from zero for each case.
    int retries = 0;
    app::AsyncListSection<std::string> section(
        container_, c.value, [&] { ++retries; }, "No trucks yet", rowLabels);
    ASSERT_NE(fw::ui::findWidget(section, c.part), nullptr);
    if (!c.text.empty()) {
      EXPECT_EQ(labelTextOf(section, c.part), c.text);
    }
    // Only some states offer a retry, so a missing button is no failure here. Where there is one,
    // a single click must reach the callback exactly once.
    if (auto* retry = fw::ui::findWidgetAs<Gtk::Button>(section, "live-error-action")) {
      retry->clicked();
      EXPECT_EQ(retries, 1);
    }
  }
}

TEST_F(StateViewsTest, AsyncListSectionKeepsItsRowsWhileRefreshing) {
  // The text argument is the one for an empty list. No value in this test is an empty list, so it
  // plays no part in the checks.
  app::AsyncListSection<std::string> section(
      container_, Value::data({"Truck 12"}), [] {}, "loading", rowLabels);
  // Kept as a pointer to compare identity: equal rows in a newly built box would still fail the
  // check below.
  Gtk::Widget* rows = section.view();
  // Loading with previous data counts as content, unlike the plain loading value set further down.
  section.setValue(Value::loading().withPrevious(Value::data({"Truck 12"})));
  EXPECT_EQ(section.view(), rows);  // the same content, not rebuilt

  section.setValue(Value::loading());  // what it depends on changed: loads from scratch
  EXPECT_EQ(section.state(), app::SectionState::loading);
  EXPECT_NE(fw::ui::findWidget(section, "live-loading"), nullptr);
  // Rows of the old dependency must not stay in the tree beside the loading view.
  EXPECT_EQ(fw::ui::findWidget(section, "rows-Truck 12"), nullptr);

  section.setValue(Value::data({"Truck 31"}));
  EXPECT_EQ(section.state(), app::SectionState::content);
  EXPECT_NE(fw::ui::findWidget(section, "rows-Truck 31"), nullptr);
}

TEST_F(StateViewsTest, RoleAwareErrorLocksOnlyRefusals) {
  const auto failure = [](auto error) { return std::make_exception_ptr(error); };
  struct Case {
    std::exception_ptr error;
    bool locked;
    std::string message;
  };
  // A 409 passes the server's own message on to the user. The 500 has an empty message and the
  // runtime_error is no server answer, so both fall back to the general text, and "disk" is never
  // what the user reads.
  const std::vector<Case> cases = {
      {failure(ApiFailure(403, "no")), true, ""},
      {failure(ApiFailure(409, "Truck is on a mission")), false, "Truck is on a mission"},
      {failure(ApiFailure(500, "")), false, "Could not load live data. Check connection and retry."},
      {failure(std::runtime_error("disk")), false, "Could not load live data. Check connection and retry."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    int retries = 0;
    app::RoleAwareError view(container_, c.error, [&] { ++retries; });
    EXPECT_EQ(view.locked(), c.locked);
    // The flag and the widget tree must agree: the locked view is present exactly when locked() is
    // true.
    EXPECT_EQ(fw::ui::findWidget(view, "role-locked") != nullptr, c.locked);
    // A refusal has no error message or retry button to look at, so the remaining checks are for
    // the other errors.
    if (c.locked) continue;
    EXPECT_EQ(labelTextOf(view, "live-error-message"), c.message);
    // Looked up as an ActionButton and not a plain Gtk::Button, because the label and kind checked
    // next belong to that type.
    auto* retry = fw::ui::findWidgetAs<fw::ui::ActionButton>(view, "live-error-action");
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->labelText(), "Retry");
    EXPECT_EQ(retry->kind(), fw::ui::ActionButton::Kind::filled);
    retry->clicked();
    EXPECT_EQ(retries, 1);
  }
}

// A 404 is no connection fault: a record reads as removed, a list as not offered, and
// neither offers a retry.
TEST_F(StateViewsTest, RoleAwareErrorSaysWhatTheServerDoesNotHave) {
  const struct {
    app::LoadedSubject subject;
    const char* text;
  } cases[] = {{app::LoadedSubject::record, "This record does not exist, or it was removed."},
               {app::LoadedSubject::list, "The server does not offer this list."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The error is the same in both rounds; the subject alone decides the wording. The retry
    // callback is empty because no button may exist to call it.
    app::RoleAwareError view(
        container_, std::make_exception_ptr(ApiFailure(404)), [] {}, c.subject);
    EXPECT_EQ(labelTextOf(view, "live-empty-message"), c.text);
    EXPECT_EQ(fw::ui::findWidget(view, "live-error-action"), nullptr);
  }
}

TEST_F(StateViewsTest, OfflineBannerShowsWhileOffline) {
  Gtk::Box page(Gtk::ORIENTATION_VERTICAL, 0);
  app::OfflineBanner banner(container_);
  page.pack_start(banner, Gtk::PACK_SHRINK);
  showInWindow(page);
  EXPECT_FALSE(banner.get_visible());  // online at start, whatever show_all did
  container_.read(app::onlineProvider.notifier())->set(false);
  // Waits for mapped, which is stronger than visible: the banner must really have appeared inside
  // the shown window.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return banner.get_mapped(); }));
  EXPECT_EQ(banner.text(), "Offline — showing last known data");
  container_.read(app::onlineProvider.notifier())->set(true);
  EXPECT_TRUE(ui_test::pumpUntil([&] { return !banner.get_visible(); }));
}

TEST_F(StateViewsTest, LoadMoreRowShowsASpinnerOrTheButton) {
  app::PagedRows<int> rows;
  rows.loadingMore = true;
  int asked = 0;
  // The button exists while the spinner shows and is merely hidden, so button() can be called in
  // either state.
  app::LoadMoreRow loading(container_, rows, [&] { ++asked; });
  EXPECT_TRUE(loading.loading());
  EXPECT_FALSE(loading.button().get_visible());

  rows.loadingMore = false;
  rows.hasMore = true;
  // A second row is built from the changed values; the test does not expect the first one to
  // follow the change.
  app::LoadMoreRow idle(container_, rows, [&] { ++asked; });
  EXPECT_FALSE(idle.loading());
  EXPECT_TRUE(idle.button().get_visible());
  EXPECT_EQ(idle.button().labelText(), "Load more");
  EXPECT_EQ(idle.button().kind(), fw::ui::ActionButton::Kind::outlined);
  idle.button().clicked();
  EXPECT_EQ(asked, 1);
}

TEST_F(StateViewsTest, OpsFieldShowsADashForNoValue) {
  // Blank means empty or made only of white space, and the no-break space U+00A0 counts as such. A
  // value with real text is shown untouched: " Oran " keeps both its outer spaces.
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
      {std::nullopt, "—"}, {"", "—"}, {" \t\u00a0", "—"}, {"12.5 t", "12.5 t"}, {" Oran ", " Oran "}};
  for (const auto& [value, shownValue] : cases) {
    app::OpsField field("Load", value);
    EXPECT_EQ(field.labelText(), "Load");
    EXPECT_EQ(std::string(field.valueText()), shownValue);
  }
}

TEST_F(StateViewsTest, OpsChipWearsItsColour) {
  app::OpsChip chip("Moving", app::KavriColors::teal);
  // The chip is shown first so that its style is in place when the colours are read.
  showInWindow(chip);
  GdkRGBA text;
  gtk_style_context_get_color(chip.get_style_context()->gobj(), GTK_STATE_FLAG_NORMAL, &text);
  // GdkRGBA holds channels from 0 to 1, so they are scaled back to bytes. For green, 0xB8 is 184,
  // stored as about 0.7216, and times 255 gives 184 again; the tolerance of 0.5 only absorbs
  // rounding.
  EXPECT_NEAR(text.red * 255, 0x00, 0.5);
  EXPECT_NEAR(text.green * 255, 0xB8, 0.5);
  EXPECT_NEAR(text.blue * 255, 0xA9, 0.5);
  GdkRGBA* fill = nullptr;
  // GTK allocates the returned colour, so it has to be released with gdk_rgba_free. The last
  // nullptr ends the variable argument list.
  gtk_style_context_get(chip.get_style_context()->gobj(), GTK_STATE_FLAG_NORMAL, "background-color", &fill, nullptr);
  // The background is the text colour at 16 percent opacity.
  EXPECT_NEAR(fill->alpha, 0.16, 0.005);
  EXPECT_NEAR(fill->green * 255, 0xB8, 0.5);
  gdk_rgba_free(fill);
}

TEST_F(StateViewsTest, MoreDetailsOpensAndClosesFromItsHeader) {
  auto* inside = Gtk::make_managed<app::OpsField>("Odometer", "182430 km");
  app::MoreDetails details("More details", {inside});
  showInWindow(details);
  EXPECT_FALSE(details.open());
  // get_reveal_child is the state the revealer is heading for, while get_child_revealed, used
  // below, turns only when the transition has finished.
  EXPECT_FALSE(details.body().get_reveal_child());
  EXPECT_GE(details.header().get_allocated_height(), 48);
  auto* header = fw::ui::findWidgetAs<Gtk::Button>(details, "more-details");
  // Makes sure the widget found by name is the same object as header(), so the clicks below act on
  // the real header.
  ASSERT_EQ(header, &details.header());
  header->clicked();
  // open() changes at once with the click, but the body is animated, so its end state has to be
  // waited for.
  EXPECT_TRUE(details.open());
  EXPECT_TRUE(ui_test::pumpUntil([&] { return details.body().get_child_revealed() && inside->get_mapped(); }));
  header->clicked();
  EXPECT_FALSE(details.open());
  EXPECT_TRUE(ui_test::pumpUntil([&] { return !details.body().get_child_revealed(); }));

  // Never put in a window, so only the target state of the revealer is checked, not a finished
  // transition.
  app::MoreDetails startsOpen("More details", {}, true);
  EXPECT_TRUE(startsOpen.open());
  EXPECT_TRUE(startsOpen.body().get_reveal_child());
}

TEST_F(StateViewsTest, OpsAppBarCutsALongTitleBesideAnAvatar) {
  auto* avatar = Gtk::make_managed<Gtk::Label>("12");
  auto* action = Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::bell, "Alerts");
  app::OpsAppBarParts parts;
  parts.avatar = avatar;
  parts.actions = {action};
  // The check that the avatar ends before the title starts holds only in left-to-right layout, so
  // the direction is fixed.
  ui_test::DirectionGuard guard(Gtk::TEXT_DIR_LTR);
  auto& bar = app::opsAppBar("vehicle-bar", "Truck 12 · Mixer · 12345-116-16 · Oran depot · Es Senia · line 4", parts);
  // Sized here and not through showInWindow, whose 420 pixels would replace this width. At 260 the
  // long title has to be cut.
  window_.set_default_size(260, 80);
  window_.add(bar);
  ASSERT_TRUE(ui_test::showAndWait(window_));
  auto* title = fw::ui::findWidgetAs<Gtk::Label>(bar, "vehicle-bar-title");
  ASSERT_NE(title, nullptr);
  // A width of 1 is what GTK reports before a widget has been laid out; ellipsizing means nothing
  // until then.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return title->get_allocated_width() > 1; }));
  EXPECT_EQ(title->get_layout()->get_line_count(), 1);
  EXPECT_TRUE(pango_layout_is_ellipsized(title->get_layout()->gobj()));
  EXPECT_LT(avatar->get_allocation().get_x() + avatar->get_allocated_width(), title->get_allocation().get_x());
  // The long title must not push the action button out of the bar.
  EXPECT_TRUE(action->get_mapped());
  GdkRGBA* fill = nullptr;
  gtk_style_context_get(bar.get_style_context()->gobj(), GTK_STATE_FLAG_NORMAL, "background-color", &fill, nullptr);
  EXPECT_NEAR(fill->blue * 255, 0x17, 0.5);
  EXPECT_NEAR(fill->green * 255, 0x06, 0.5);
  gdk_rgba_free(fill);
}

}  // namespace
