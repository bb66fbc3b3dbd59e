/*
 * Exercises small widgets in a real window: the alerts bell, call button, animated wrappers,
 * chips, avatar, row card, pull list and the grouped row column. Where a widget needs providers,
 * the fixture builds a container whose sources answer from a BellSources value, and one window and
 * host serve the cases of a test in turn. A typical test builds a widget, puts it on screen with
 * show(), pumps the main loop until the expected state is reached and then checks it. Replacing
 * the container or emptying the window between cases therefore has to fit the lifetime of the
 * widgets using them.
 */
#include <async/animation_pace.h>
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>
#include <gtkmm/scrolledwindow.h>
#include <state/state.h>
#include <ui/action_button.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/i18n/locale_provider.h"
#include "components/alerts_bell_action.h"
#include "components/alerts_bell_sources.h"
#include "components/avatar_identity.h"
#include "components/btp_chip.h"
#include "components/btp_eyebrow.h"
#include "components/call_button.h"
#include "components/fleet_row_card.h"
#include "components/pull_list.h"
#include "components/pulse_dot.h"
#include "components/rise_in.h"
#include "components/rows_as_they_show.h"
#include "components/url_opener_provider.h"
#include "components/user_avatar.h"
#include "data/orgs/org_providers.h"
#include "data/tracking/alert_providers.h"
#include "framework/ui/finalised.h"
#include "framework/ui/ui_test_support.h"
#include "navigation/router/route_access_provider.h"

namespace {

using app::AlertsPage;
using app::AlertsPageKey;
using app::FleetAlert;

// What the bell's three sources answer in one case; a negative count fails that source.
struct BellSources {
  int unreadAlerts = 0;
  // These follow the unread ones in the page and carry a readAt, so the bell must leave them out
  // of its sum.
  int readAlerts = 0;
  int feed = 0;
  int notifications = 0;
  // When false, org() is empty and the bell must not ask for the feed at all.
  bool hasOrg = true;
  // Decides whether the route access holds "alerts.read".
  bool mayOpenAlerts = true;

  std::optional<std::string> org() const { return hasOrg ? std::optional<std::string>("org-1") : std::nullopt; }
};

fw::Task<AlertsPage> alertsPage(BellSources* s, AlertsPageKey key) {
  if (s->unreadAlerts < 0) throw std::runtime_error("alerts down");
  AlertsPage page;
  // The bell has to ask for the organisation in effect and for the first page, which is the one
  // without a cursor.
  EXPECT_EQ(key.orgId, s->org());
  EXPECT_FALSE(key.cursor.has_value());
  for (int i = 0; i < s->unreadAlerts + s->readAlerts; ++i) {
    auto alert = FleetAlert::fromJson(nlohmann::json{{"id", std::to_string(i)}});
    // With 3 unread and 2 read, alerts 0 to 2 stay unread and alerts 3 and 4 get a read time.
    if (i >= s->unreadAlerts) alert.payload["readAt"] = "2025-01-01T00:00:00Z";
    page.alerts.push_back(alert);
  }
  co_return page;
}

// As this is a coroutine, the throw goes to the task's promise rather than straight out of the
// provider's override. That is how a source fails while it is being awaited.
fw::Task<int> count(int value) {
  if (value < 0) throw std::runtime_error("source down");
  co_return value;
}

class SmallComponentsTest : public ::testing::Test {
 protected:
  // A new call destroys the container made by the one before, so a widget built on the old one
  // must be gone by then; the case loops see to that by declaring the widget inside the loop body.
  // The sources are held by pointer and their counts are read when the providers run.
  fw::ProviderContainer& container(BellSources& s, std::string language = "en") {
    app::RouteAccess access;
    if (s.mayOpenAlerts) access.heldKeys = {"alerts.read"};
    container_ = std::make_unique<fw::ProviderContainer>(std::vector<fw::Override>{
        app::localeProvider.overrideWithValue(language),
        app::routeAccessProvider.overrideWithValue(access),
        app::effectiveOrgIdProvider.overrideWithValue(s.org()),
        app::alertsPageProvider.overrideWith([p = &s](fw::Ref&, const AlertsPageKey& k) { return alertsPage(p, k); }),
        app::openFleetAlertFeedCountProvider.overrideWith([this, p = &s](fw::Ref&, const std::string& org) {
          // Noted before answering, so a test can tell that the feed was not asked from a feed
          // that answered nothing.
          feedAsked_.push_back(org);
          return count(p->feed);
        }),
        app::unreadAppNotificationsCountProvider.overrideWith(
            [p = &s](fw::Ref&, const std::optional<std::string>&) { return count(p->notifications); }),
        app::urlOpenerProvider.overrideWithValue(app::UrlOpener([this](std::string url) { return open(this, url); })),
    });
    return *container_;
  }
  // A static coroutine that takes what it needs as parameters, because parameters are kept in the
  // coroutine's frame, while the captures of a lambda coroutine live in the lambda object. The
  // address is recorded before the failure, so a failed attempt still shows up in opened_.
  static fw::Task<bool> open(SmallComponentsTest* self, std::string url) {
    self->opened_.push_back(url);
    if (self->openerFails_) throw std::runtime_error("no handler");
    co_return self->openerTakes_;
  }
  // The host goes into the window once and later calls just change its content. After
  // window_.remove() the window has no child, and the host is added again.
  bool show(Gtk::Widget& content) {
    host_.setContent(content);
    window_.set_default_size(360, 240);
    if (!window_.get_child()) window_.add(host_);
    return ui_test::showAndWait(window_);
  }
  // The window is emptied before the providers go, so nothing is left on screen that could still
  // draw on them.
  void TearDown() override {
    window_.remove();
    container_.reset();
  }

  std::unique_ptr<fw::ProviderContainer> container_;
  std::vector<std::string> opened_;
  std::vector<std::string> feedAsked_;
  // The opener's answer, which counts only while openerFails_ is false, since the throw comes
  // first.
  bool openerTakes_ = true;
  bool openerFails_ = false;
  Gtk::Window window_;
  fw::ui::WindowHost host_;
};

TEST_F(SmallComponentsTest, BellSumsItsThreeSources) {
  struct Case {
    const char* name;
    BellSources sources;
    int sum;
    std::string badge;
  };
  // In the first case 3 + 4 + 2 gives 9 and the 2 read alerts add nothing. The badge shows up to
  // 99 in full, so 90 + 5 + 4 reads "99" and a sum of 150 reads "99+" while count() stays 150. A
  // failed source adds zero without spoiling the others, and without an organisation the feed's 40
  // is left out, leaving 1.
  const Case cases[] = {
      {"all three", {.unreadAlerts = 3, .readAlerts = 2, .feed = 4, .notifications = 2}, 9, "9"},
      {"ninety-nine", {.unreadAlerts = 90, .feed = 5, .notifications = 4}, 99, "99"},
      {"over ninety-nine", {.unreadAlerts = 100, .feed = 30, .notifications = 20}, 150, "99+"},
      {"nothing unread", {.readAlerts = 7}, 0, ""},
      {"failed sources count nothing", {.unreadAlerts = -1, .feed = -1, .notifications = 6}, 6, "6"},
      {"no organisation, no feed", {.unreadAlerts = 0, .feed = 40, .notifications = 1, .hasOrg = false}, 1, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BellSources s = c.sources;
    feedAsked_.clear();
    app::AlertsBellAction bell(container(s));
    Gtk::Box page;
    page.pack_start(bell, Gtk::PACK_SHRINK);
    ASSERT_TRUE(show(page));
    ASSERT_TRUE(ui_test::pumpUntil([&] { return bell.count() == c.sum; })) << bell.count();
    // A sum of 0 is met before the sources have answered, so the waiting work is run and the count
    // checked once more.
    ui_test::pumpPending();
    EXPECT_EQ(bell.count(), c.sum);
    EXPECT_TRUE(bell.get_visible());
    EXPECT_EQ(bell.get_tooltip_text(), "Notifications");
    EXPECT_EQ(bell.badge().get_visible(), c.sum > 0);
    EXPECT_EQ(std::string(bell.badge().get_text()), c.badge);
    if (c.sum > 0) {
      // The accessible name gives the full sum, such as "150 Notifications", where the badge is
      // cut to "99+".
      EXPECT_EQ(bell.badge().get_accessible()->get_name(), std::to_string(c.sum) + " Notifications");
    }
    EXPECT_EQ(feedAsked_.empty(), !s.hasOrg);
    if (s.hasOrg) {
      EXPECT_EQ(feedAsked_.front(), "org-1");
    }
    // Takes the host out while the bell still exists; the next show() puts it back.
    window_.remove();
  }
}

// Five unread alerts would normally give a badge. Without the right, the bell hides, counts
// nothing and does not even ask for the feed.
TEST_F(SmallComponentsTest, BellIsAbsentWithoutTheRightToOpenAlerts) {
  BellSources s{.unreadAlerts = 5, .mayOpenAlerts = false};
  app::AlertsBellAction bell(container(s));
  Gtk::Box page;
  page.pack_start(bell, Gtk::PACK_SHRINK);
  ASSERT_TRUE(show(page));
  ui_test::pumpPending();
  EXPECT_FALSE(bell.get_visible());
  EXPECT_EQ(bell.count(), 0);
  EXPECT_TRUE(feedAsked_.empty());
}

TEST_F(SmallComponentsTest, BellBadgeSitsPastTheIconsEndInBothDirections) {
  for (auto direction : {Gtk::TEXT_DIR_LTR, Gtk::TEXT_DIR_RTL}) {
    ui_test::DirectionGuard guard(direction);
    BellSources s{.unreadAlerts = 150};
    app::AlertsBellAction bell(container(s, direction == Gtk::TEXT_DIR_RTL ? "ar" : "en"));
    Gtk::Box page;
    page.pack_start(bell, Gtk::PACK_SHRINK);
    ASSERT_TRUE(show(page));
    // Before its first layout a GTK widget reports a width of 1, so a larger one means that the
    // positions below are real.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return bell.badge().get_allocated_width() > 1; }));
    auto& badge = bell.badge();
    EXPECT_EQ(std::string(badge.get_text()), "99+");
    // In a right-to-left line the plus sign would move to the other side of the number, so the
    // badge keeps its own direction.
    EXPECT_EQ(badge.get_direction(), Gtk::TEXT_DIR_LTR);
    int icon = 0, dummy = 0, badgeX = 0;
    // The icon is taken as the first child of the badge's grandparent. The check after it catches
    // a changed structure in which this would be the badge itself.
    Gtk::Widget* iconWidget = badge.get_parent()->get_parent()->get_children().front();
    ASSERT_NE(iconWidget, &badge);
    // Both widgets are measured from the page, as their own allocations may be counted from
    // different origins.
    iconWidget->translate_coordinates(page, 0, 0, icon, dummy);
    badge.translate_coordinates(page, 0, 0, badgeX, dummy);
    const int iconEnd = icon + iconWidget->get_allocated_width();
    // The badge reaches 5 pixels past the icon's end: its right edge counts from left to right,
    // its left edge from right to left.
    if (direction == Gtk::TEXT_DIR_LTR) {
      EXPECT_EQ(badgeX + badge.get_allocated_width(), iconEnd + 5);
    } else {
      EXPECT_EQ(badgeX, icon - 5);
    }
    int badgeY = 0, iconY = 0;
    badge.translate_coordinates(page, 0, 0, dummy, badgeY);
    iconWidget->translate_coordinates(page, 0, 0, dummy, iconY);
    // The badge's top lies 12 pixels above that of the icon.
    EXPECT_EQ(iconY - badgeY, 12);
    window_.remove();
  }
}

TEST_F(SmallComponentsTest, CallButtonOpensTheTelLinkOrSaysItCannot) {
  struct Case {
    bool takes, fails;
    std::string snack;
  };
  // A refusal and an exception lead to the same message. In the last case the opener would have
  // accepted, so it is the throw alone that brings the message up.
  const Case cases[] = {
      {true, false, ""},
      {false, false, "This phone cannot place calls."},
      {true, true, "This phone cannot place calls."},
  };
  for (const auto& c : cases) {
    BellSources s;
    openerTakes_ = c.takes;
    openerFails_ = c.fails;
    opened_.clear();
    // The host is shared by the cases, and a message left from the one before would be taken for
    // this one's.
    host_.snackBars().dismiss();
    app::CallButton button(container(s), "+213 (0)555-12 34", true);
    ASSERT_TRUE(show(button));
    EXPECT_EQ(std::string(button.labelText()), "Call");
    button.clicked();
    // Once calling() is false the opener's answer has been handled, so a message that was due is
    // already there.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return !button.calling(); }));
    ASSERT_EQ(opened_.size(), 1u);
    // Spaces, brackets and the hyphen are dropped; the leading plus and the digits stay, in their
    // order.
    EXPECT_EQ(opened_[0], "tel:+21305551234");
    EXPECT_EQ(host_.snackBars().showing() ? std::string(host_.snackBars().text()) : "", c.snack);
    window_.remove();
  }
}

// Covers three delays: none, which starts with the first frame; 80 ms, still waiting when the
// window appears; and a minute, which is destroyed while it waits.
TEST_F(SmallComponentsTest, RiseInWaitsForItsDelayOrTheFirstFrame) {
  Gtk::Label first("now"), later("later"), gone("gone");
  app::RiseIn now(first, std::chrono::milliseconds(0));
  app::RiseIn delayed(later, std::chrono::milliseconds(80));
  auto removed = std::make_unique<app::RiseIn>(gone, std::chrono::milliseconds(60000));
  Gtk::Box page(Gtk::ORIENTATION_VERTICAL, 0);
  page.pack_start(now, Gtk::PACK_SHRINK);
  page.pack_start(delayed, Gtk::PACK_SHRINK);
  page.pack_start(*removed, Gtk::PACK_SHRINK);
  // The content is transparent before its start, so it does not flash up and then vanish as the
  // animation begins.
  EXPECT_DOUBLE_EQ(now.get_opacity(), 0);
  ASSERT_TRUE(show(page));
  EXPECT_TRUE(now.started());
  EXPECT_FALSE(delayed.started());
  EXPECT_TRUE(delayed.waiting());
  EXPECT_TRUE(removed->waiting());
  removed.reset();  // its pending delay goes with it
  ASSERT_TRUE(ui_test::pumpUntil([&] { return now.progress() == 1.0; }));
  EXPECT_DOUBLE_EQ(now.get_opacity(), 1);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return delayed.progress() == 1.0; }));
  EXPECT_FALSE(delayed.waiting());
}

TEST_F(SmallComponentsTest, PulseDotRunsOnlyWhileShown) {
  app::PulseDot dot(12, fw::ui::Color::rgb(0x0B1730));
  Gtk::Box page;
  page.pack_start(dot, Gtk::PACK_SHRINK);
  EXPECT_FALSE(dot.animating());
  ASSERT_TRUE(show(page));
  EXPECT_TRUE(dot.animating());
  EXPECT_GE(dot.get_allocated_width(), 14);  // room for 1.2 times its size
  // Being marked as animating is not enough; the time has to move on as the loop runs.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return dot.elapsedMs() > 30; }));
  // It steps on the application's animation steps, as a map's pulsing markers do, so that
  // both paint in the same frames.
  fw::AnimationPace& pace = fw::AnimationPace::of(dot);
  EXPECT_TRUE(pace.running());
  // Hiding stops the dot at once, whereas the pace may need some turns of the loop to notice that
  // nobody uses it, hence the wait below.
  dot.hide();
  EXPECT_FALSE(dot.animating());
  EXPECT_TRUE(ui_test::pumpUntil([&] { return !pace.running(); })) << "hidden, it keeps no timer";
}

// A list of trucks shows a dot per moving truck: they step together, one wake of the main
// loop and one frame a step for all of them, whenever each came on screen.
TEST_F(SmallComponentsTest, PulseDotsOnScreenStepTogether) {
  app::PulseDot first(12, fw::ui::Color::rgb(0x0B1730));
  app::PulseDot later(12, fw::ui::Color::rgb(0x0B1730));
  Gtk::Box page;
  page.pack_start(first, Gtk::PACK_SHRINK);
  page.pack_start(later, Gtk::PACK_SHRINK);
  ASSERT_TRUE(show(page));
  // Hiding one dot lets the other run ahead by some 300 ms, so a dot that counted from its own
  // appearance would lag visibly.
  later.hide();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return first.elapsedMs() > 300; }));
  const double shownAt = first.elapsedMs();
  later.show();
  ASSERT_TRUE(later.animating());
  ASSERT_TRUE(ui_test::pumpUntil([&] { return later.elapsedMs() > shownAt; }));
  // Both values are read with no turn of the loop between them, so they match exactly if the dots
  // share their steps.
  EXPECT_DOUBLE_EQ(later.elapsedMs(), first.elapsedMs());
  first.hide();
  const double stoppedAt = first.elapsedMs();
  // The remaining dot must go on without the one that was hidden, whose time stands still at its
  // last step.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return later.elapsedMs() > stoppedAt + 150; }));
  EXPECT_EQ(first.elapsedMs(), stoppedAt);
}

// Each window has its own pace for each step length, shared by all it holds and gone with
// it; nothing is shared between windows.
TEST_F(SmallComponentsTest, APaceBelongsToOneWindowAndOneStepLength) {
  Gtk::Window one;
  Gtk::Window other;
  Gtk::Box column;
  Gtk::Label a("a");
  Gtk::Label b("b");
  Gtk::Label c("c");
  column.pack_start(a);
  column.pack_start(b);
  one.add(column);
  other.add(c);
  // None of these windows is shown: the pace is found through the window that holds the widget, on
  // screen or not.
  EXPECT_EQ(&fw::AnimationPace::of(a), &fw::AnimationPace::of(b));
  EXPECT_EQ(&fw::AnimationPace::of(a), &fw::AnimationPace::of(one));
  EXPECT_NE(&fw::AnimationPace::of(a), &fw::AnimationPace::of(c));
  // Asking for a step length of 40 gives a pace apart from the default one, and the next line
  // shows that it is shared in the same way.
  EXPECT_NE(&fw::AnimationPace::of(a), &fw::AnimationPace::of(a, 40));
  EXPECT_EQ(&fw::AnimationPace::of(a, 40), &fw::AnimationPace::of(b, 40));
  other.remove();
  one.remove();
}

TEST_F(SmallComponentsTest, ChipsAvatarAndRowCardShowTheirInputs) {
  // A count follows the label after two spaces; without a count the label stands alone.
  EXPECT_EQ(std::string(app::BtpChip("Stale \u2014 last known", 3).get_text()), "Stale \u2014 last known  3");
  EXPECT_EQ(std::string(app::BtpChip("Live", std::nullopt).get_text()), "Live");
  EXPECT_EQ(std::string(app::BtpEyebrow("Fleet \u00e9tat").get_text()), "FLEET \u00c9TAT");

  app::UserAvatar withName(std::nullopt, "blue sky", "seed-1", 18);
  // Two words give two initials, and without a name the first letter of the seed stands in, as
  // "zed" gives "Z".
  EXPECT_EQ(std::string(withName.get_text()), "BS");
  EXPECT_EQ(withName.colour(), app::avatarColorFor("seed-1", "blue sky"));
  app::UserAvatar seedOnly(std::nullopt, std::nullopt, "zed", 15);
  EXPECT_EQ(std::string(seedOnly.get_text()), "Z");
  app::UserAvatar photo("https://example.test/p.jpg", "Amina B", "id-9", 22);
  // The name stays available to assistive tools when a photo address is given.
  EXPECT_EQ(photo.get_accessible()->get_name(), "Amina B");

  auto* edit = Gtk::make_managed<Gtk::Button>("edit");
  app::FleetRowCard card("Inspection", "Issues", fw::ui::Color::rgb(0xEF4444), {"2025-03-07", "Brakes"}, {edit});
  ASSERT_NE(card.badge(), nullptr);
  EXPECT_EQ(std::string(card.badge()->get_text()), "Issues");
  ASSERT_EQ(card.detailLabels().size(), 2u);
  EXPECT_EQ(std::string(card.detailLabels()[1]->get_text()), "Brakes");
  // The card places the caller's buttons in its actions box, so callers must not pack them
  // elsewhere.
  EXPECT_EQ(edit->get_parent(), &card.actions());
  app::FleetRowCard plain("Odometer", std::nullopt, std::nullopt, {}, {});
  EXPECT_EQ(plain.badge(), nullptr);
  // Without buttons the box still exists, and actions() can be called, but it is not placed in the
  // card.
  EXPECT_EQ(plain.actions().get_parent(), nullptr);
}

// The row card's text buttons show their whole labels when the card has the room: one,
// two or three of them, the last one long.
TEST_F(SmallComponentsTest, TheRowCardsActionsAreNotCutWhenTheyFit) {
  for (std::size_t count : {1u, 2u, 3u}) {
    SCOPED_TRACE(count);
    std::vector<Gtk::Widget*> actions;
    std::vector<fw::ui::ActionButton*> buttons;
    for (std::size_t i = 0; i < count; ++i) {
      // The last button gets the long label; with a count of 1 that is the sole button.
      auto* button = Gtk::make_managed<fw::ui::ActionButton>(i + 1 == count ? "Terminer l’affectation" : "Voir",
                                                             fw::ui::ActionButton::Kind::text);
      actions.push_back(button);
      buttons.push_back(button);
    }
    auto* card = Gtk::make_managed<app::FleetRowCard>("Toupie 01 · 02154-220-16", std::nullopt, std::nullopt,
                                                      std::vector<Glib::ustring>{"Depuis le 2026-05-01"}, actions);
    ASSERT_TRUE(show(*card));
    // Whether a label is cut is known after layout, so the test waits until the buttons have been
    // given real widths.
    ASSERT_TRUE(ui_test::pumpUntil([&] {
      return std::all_of(buttons.begin(), buttons.end(), [](auto* b) { return b->get_allocated_width() > 2; });
    }));
    for (auto* button : buttons) {
      // A std::function, because the search calls itself by name for the children. It goes depth
      // first and stops at the first label it meets.
      std::function<Gtk::Label*(Gtk::Widget&)> labelIn = [&](Gtk::Widget& w) -> Gtk::Label* {
        if (auto* l = dynamic_cast<Gtk::Label*>(&w)) return l;
        if (auto* c = dynamic_cast<Gtk::Container*>(&w))
          for (auto* child : c->get_children())
            if (auto* l = labelIn(*child)) return l;
        return nullptr;
      };
      auto* label = labelIn(*button);
      ASSERT_NE(label, nullptr);
      // Pango reports here whether the text was shortened to fit, which the label's own text would
      // not reveal.
      EXPECT_FALSE(label->get_layout()->is_ellipsized())
          << label->get_text() << " cut in a card " << card->get_allocated_width() << " wide";
    }
  }
}

}  // namespace

TEST_F(SmallComponentsTest, APullListReloadsOnlyWhenPulledPastItsTop) {
  struct Case {
    GtkPositionType edge;
    int pulls;
  };
  for (const Case& c : {Case{GTK_POS_TOP, 1}, Case{GTK_POS_BOTTOM, 0}, Case{GTK_POS_LEFT, 0}, Case{GTK_POS_RIGHT, 0}}) {
    SCOPED_TRACE(c.edge);
    int pulls = 0;
    auto& rows = *Gtk::make_managed<Gtk::Label>("rows");
    rows.set_name("pulled-rows");
    Gtk::ScrolledWindow& list = app::pullList("pulled-list", rows, [&pulls] { ++pulls; });
    ASSERT_TRUE(show(list));
    EXPECT_EQ(list.get_name(), "pulled-list");
    // The rows are looked up by name from the list, so the test holds whatever containers lie in
    // between, such as the viewport that GTK adds.
    EXPECT_EQ(fw::ui::findWidget(list, "pulled-rows"), &rows);
    // The signal is sent by hand in place of a real pull. Its handlers run inside this call, so
    // the counter can be read right after it.
    g_signal_emit_by_name(list.gobj(), "edge-overshot", c.edge);
    EXPECT_EQ(pulls, c.pulls);
  }
}

// The rows a column lets go, by a reset to a shorter list or by an arrangement without
// them, are deleted over several turns of the loop, never all in one (a long list emptied
// at once held one turn longer than a frame), and every one of them in the end.
TEST_F(SmallComponentsTest, ARowColumnDeletesTheRowsItLetsGoOverSeveralTurns) {
  struct Case {
    const char* name;
    std::function<void(app::RowColumn&)> letGo;
  };
  const int count = 4 * static_cast<int>(app::RowColumn::kGroup);
  ui_test::Finalised rows;  // every case waits until its rows are gone
  // Both ways of letting go ask for room for 10 afterwards and keep none of the old rows.
  for (const Case& c : {Case{"reset", [](app::RowColumn& column) { column.reset(10); }},
                        Case{"arranged without them", [](app::RowColumn& column) { column.arrange({}, 10); }}}) {
    SCOPED_TRACE(c.name);
    auto& column = *Gtk::make_managed<app::RowColumn>(0);
    column.reset(count);
    for (int i = 0; i < count; ++i) {
      auto* row = Gtk::make_managed<Gtk::Label>("row " + std::to_string(i));
      // Watching starts before the column takes the row, so alive() follows the widgets themselves
      // and not the column's own count.
      rows.watch(*row);
      column.append(*row);
      row->show();
    }
    ASSERT_TRUE(show(column));
    c.letGo(column);
    // The column counts as empty at once, although its old rows still exist and go later.
    EXPECT_EQ(column.size(), 0u);
    EXPECT_EQ(rows.alive(), count) << "none deleted inside the call";
    auto context = Glib::MainContext::get_default();
    // Runs the loop one turn at a time and stops after the first turn that deletes something. When
    // nothing was ready it sleeps a millisecond so that timers can fall due, and the limit of 1000
    // turns keeps a column that deletes nothing from hanging the test.
    for (int turns = 0; rows.alive() == count && turns < 1000; ++turns)
      if (!context->iteration(false)) g_usleep(1000);
    // Some rows must be left after that first turn; were none left, the whole list would have gone
    // in one.
    EXPECT_GT(rows.alive(), 0) << "all deleted in one turn";
    EXPECT_LT(rows.alive(), count);
    EXPECT_TRUE(ui_test::pumpUntil([&] { return rows.alive() == 0; })) << rows.alive();
  }
}

// An arrangement puts every row in its place, whether a row was remade, two rows swapped
// places across groups or one left the list; a row remade among the others of its group
// leaves them where they are (taking them out and in again would style them all again).
TEST_F(SmallComponentsTest, ARowColumnArrangesRowsInPlaceAndLeavesTheOthersOfAGroupAlone) {
  const std::size_t g = app::RowColumn::kGroup;
  struct Case {
    const char* name;
    std::function<void(std::vector<Gtk::Widget*>&)> change;
    bool othersStay;
  };
  // Replacing row g + 5 touches that one place. A swap of rows 3 and g + 3 moves rows between two
  // groups. Removing row g + 1 shifts the rest up, so the first row of the third group has to join
  // the second.
  const std::vector<Case> cases{
      {"one remade", [g](std::vector<Gtk::Widget*>& rows) { rows[g + 5] = Gtk::make_managed<Gtk::Label>("new"); },
       true},
      {"two swapped across groups", [g](std::vector<Gtk::Widget*>& rows) { std::swap(rows[3], rows[g + 3]); }, false},
      {"one left", [g](std::vector<Gtk::Widget*>& rows) { rows.erase(rows.begin() + static_cast<long>(g) + 1); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& column = *Gtk::make_managed<app::RowColumn>(0);
    // Makes two full groups and a third with 4 rows, so there is a group behind the one that
    // changes.
    const std::size_t count = 2 * g + 4;
    column.reset(count);
    std::vector<Gtk::Widget*> rows;
    for (std::size_t i = 0; i < count; ++i) {
      auto* row = Gtk::make_managed<Gtk::Label>("row " + std::to_string(i));
      column.append(*row);
      row->show();
      rows.push_back(row);
    }
    ASSERT_TRUE(show(column));
    // The change is made on a copy, as the original order is needed to tell old rows from new.
    std::vector<Gtk::Widget*> arranged = rows;
    c.change(arranged);
    int moves = 0;
    std::vector<sigc::connection> watching;
    // A new row is left out, since its first placing would count as a move. For an old one the
    // signal comes both when it is taken out and when it is put in.
    for (Gtk::Widget* row : arranged)
      if (std::find(rows.begin(), rows.end(), row) != rows.end())
        watching.push_back(row->signal_parent_changed().connect([&moves](Gtk::Widget*) { ++moves; }));
    // GTK 3 widgets start hidden, so the new label needs this; for the rows already shown it
    // changes nothing.
    for (Gtk::Widget* row : arranged) row->show();
    column.arrange(arranged, arranged.size());
    // The handlers refer to the local counter, and the rows can outlive this pass of the loop, so
    // they are disconnected here.
    for (auto& connection : watching) connection.disconnect();
    // The column's children are its groups and the rows are theirs. Read group by group they must
    // give the arranged order exactly.
    std::vector<Gtk::Widget*> shown;
    for (Gtk::Widget* group : column.get_children())
      for (Gtk::Widget* row : static_cast<Gtk::Container*>(group)->get_children()) shown.push_back(row);
    EXPECT_EQ(shown, arranged);
    EXPECT_EQ(column.size(), arranged.size());
    if (c.othersStay)
      EXPECT_EQ(moves, 0);
    else
      EXPECT_GT(moves, 0);
  }
}

// A row that grows moves the groups below it as they are: their rows keep their places in
// their group and are not placed again (in a long list, every row below), while the
// window shows them lower by what the row grew.
TEST_F(SmallComponentsTest, ARowColumnRowThatGrowsLeavesTheRowsOfTheGroupsBelowInPlace) {
  const std::size_t g = app::RowColumn::kGroup;
  auto& column = *Gtk::make_managed<app::RowColumn>(4);
  column.reset(3 * g);
  std::vector<Gtk::Label*> rows;
  for (std::size_t i = 0; i < 3 * g; ++i) {
    auto* row = Gtk::make_managed<Gtk::Label>("row " + std::to_string(i));
    row->set_size_request(-1, 20);
    column.append(*row);
    row->show();
    rows.push_back(row);
  }
  // Scrolling gives the column its full height, so the growing row pushes the others down instead
  // of the window's size limiting them.
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->add(column);
  ASSERT_TRUE(show(*scroller));
  // Lies in the third group, two groups below the row that will grow.
  Gtk::Label& below = *rows[2 * g + 3];
  ASSERT_TRUE(ui_test::pumpUntil([&] { return below.get_allocated_height() == 20; }));
  const Gtk::Allocation placed = below.get_allocation();
  int x = 0, before = 0, after = 0;
  ASSERT_TRUE(below.translate_coordinates(column, 0, 0, x, before));
  int allocations = 0;
  // Connected after the first layout, so the count starts at zero for the change alone.
  below.signal_size_allocate().connect([&](Gtk::Allocation&) { ++allocations; });
  rows[2]->set_size_request(-1, 50);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return rows[2]->get_allocated_height() == 50; }));
  // Finishes layout work still waiting, so that a late placing of the lower rows would be counted.
  ui_test::pumpPending();
  ASSERT_TRUE(below.translate_coordinates(column, 0, 0, x, after));
  // The row grows from 20 to 50, so what lies below it moves by 30 within the column.
  EXPECT_EQ(after - before, 30);
  EXPECT_EQ(allocations, 0);
  // In GTK 3 an allocation is counted from the enclosing GdkWindow. It stays the same while the
  // place in the column changes, so the group moved as one piece.
  EXPECT_EQ(below.get_allocation().get_y(), placed.get_y());
}

// The rows of a column stay in the order they were added, across its groups and after it
// is emptied for a longer or a shorter list (or given more rows than it made room for),
// and a row between two groups keeps the column's spacing.
TEST_F(SmallComponentsTest, ARowColumnKeepsItsRowsInOrderAcrossGroupsAndResets) {
  struct Case {
    const char* name;
    std::size_t firstRoom, firstRows, room, rows;
  };
  const std::size_t g = app::RowColumn::kGroup;
  for (const Case& c : {Case{"shorter", 4 * g, 3 * g + 2, g + 1, g + 1}, Case{"longer", g, g, 5 * g, 3 * g + 7},
                        Case{"beyond its room", 2 * g, 2 * g, g, 2 * g + 3}, Case{"emptied", 3 * g, 2 * g, 0, 0}}) {
    SCOPED_TRACE(c.name);
    auto& column = *Gtk::make_managed<app::RowColumn>(10);
    // The room is what reset() is told to expect, and count is what is then added; the cases let
    // them differ in both directions.
    auto fill = [&column](const std::string& tag, std::size_t room, std::size_t count) {
      column.reset(room);
      for (std::size_t i = 0; i < count; ++i) {
        auto* row = Gtk::make_managed<Gtk::Label>(tag + std::to_string(i));
        row->set_size_request(-1, 20);
        column.append(*row);
        row->show();
      }
    };
    // The first filling is marked "a" and the second "b", so a row left over from before the reset
    // would be seen by its text.
    fill("a", c.firstRoom, c.firstRows);
    fill("b", c.room, c.rows);
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->add(column);
    ASSERT_TRUE(show(*scroller));
    std::vector<Gtk::Label*> rows;
    for (Gtk::Widget* group : column.get_children())
      for (Gtk::Widget* row : static_cast<Gtk::Container*>(group)->get_children())
        rows.push_back(dynamic_cast<Gtk::Label*>(row));
    EXPECT_EQ(column.size(), c.rows);
    ASSERT_EQ(rows.size(), c.rows);
    // The empty groups of the room left come on the frames after.
    const std::size_t groups = (std::max(c.room, c.rows) + g - 1) / g;
    // The number of groups is the larger of room and rows, divided by the group size and rounded
    // up. Room for g + 1 gives 2g / g = 2 groups, and an emptied column gives (g - 1) / g = 0.
    EXPECT_TRUE(ui_test::pumpUntil([&] { return column.groups() == groups; })) << column.groups();
    EXPECT_EQ(column.get_children().size(), groups);
    // Laid out: the last row has its place below the others.
    ASSERT_TRUE(ui_test::pumpUntil(
        [&] { return rows.empty() || (rows.back()->get_mapped() && rows.back()->get_allocated_height() == 20); }));
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // The cast above gives null for a child that is not a label, which is caught here before its
      // text is read.
      ASSERT_NE(rows[i], nullptr);
      EXPECT_EQ(rows[i]->get_text(), "b" + std::to_string(i));
      // The first row has none before it to measure from.
      if (i == 0) continue;
      int x = 0, y = 0, previous = 0;
      ASSERT_TRUE(rows[i]->translate_coordinates(column, 0, 0, x, y));
      ASSERT_TRUE(rows[i - 1]->translate_coordinates(column, 0, 0, x, previous));
      // A step is the row's height of 20 and the spacing of 10. It must be the same from the last
      // row of one group to the first of the next, so a group border may neither drop nor double
      // the spacing.
      EXPECT_EQ(y - previous, 20 + 10) << "row " << i;
    }
  }
}
