// The notice page and the gate card on screen: what they show, the answers of the
// page's buttons, the card's automatic offer once per run, and its "Read" button.
#include <async/spawn.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>
#include <state/state.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <optional>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/orgs/org_providers.h"
#include "framework/ui/ui_test_support.h"
#include "features/privacy/show_tracking_notice.h"
#include "features/privacy/tracking_consent_gate.h"
#include "features/privacy/tracking_consent_providers.h"

using testsupport::LoopbackReply;

namespace {

// With nullopt as text the page has to fall back to its own translated default.
app::TrackingNotice noticeWith(std::optional<std::string> text, bool needsAnswer = true) {
  app::TrackingNotice n;
  n.orgId = "org-1";
  n.noticeVersion = "2";
  n.text = std::move(text);
  n.driverId = "drv-1";
  n.state = "pending";
  n.needsAnswer = needsAnswer;
  return n;
}

// Keeps two kinds of "nothing" apart: an empty outer optional means that the page has not answered
// yet, while an outer value holding nullopt means "Later". Without the outer layer a test could
// not tell an open page from one that was put off.
fw::Task<void> record(fw::Task<std::optional<bool>> showing, std::optional<std::optional<bool>>* out) {
  *out = co_await std::move(showing);
}

// A missing label gives a text that shows up in the failed comparison, where a null pointer would
// crash the test.
std::string labelText(Gtk::Widget& root, const std::string& name) {
  auto* label = fw::ui::findWidgetAs<Gtk::Label>(root, name);
  return label ? std::string(label->get_text()) : "<missing>";
}

class NoticePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.setContent(page_);
    window_.set_default_size(420, 720);
    window_.add(host_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
  }
  // Starts the page without waiting for its answer, which arrives in answer_ while the main loop
  // is pumped. The count is checked straight after the spawn, so the page must open before its
  // task first waits. It must be exactly 1, so an earlier page has to be closed before the next
  // open().
  void open(const app::TrackingNotice& notice, const std::string& language = "en") {
    answer_.reset();
    fw::spawn(record(app::showTrackingNotice(page_, language, notice), &answer_), "test: ");
    ASSERT_EQ(host_.openModals(), 1);
  }
  // Searches from the host and not from page_, so that it also reaches the buttons of the open
  // modal. It gives nullptr if there is no such button.
  Gtk::Button* button(const std::string& name) { return fw::ui::findWidgetAs<Gtk::Button>(host_, name); }
  // Waits for both the answer and the closing, as one may come before the other. Checking only the
  // answer could let the next open() find the old page still counted.
  bool answered() { return ui_test::pumpUntil([&] { return answer_.has_value() && host_.openModals() == 0; }); }

  Gtk::Window window_;
  fw::ui::WindowHost host_;
  Gtk::Button page_{"Day"};
  // Empty until the page answers; see record() for the two layers.
  std::optional<std::optional<bool>> answer_;
};

TEST_F(NoticePageTest, ShowsTheNoticeTextOrTheDefaultAndTheRights) {
  open(noticeWith("Positions are shared every 30 s."));
  EXPECT_EQ(labelText(host_, "isoTrackNoticeTitle"), "Location sharing notice");
  EXPECT_EQ(labelText(host_, "isoTrackNoticeBody"), "Positions are shared every 30 s.");
  EXPECT_EQ(labelText(host_, "isoTrackNoticeRights"),
            "Under Algerian law 18-07 you may ask your company to see, correct or erase your personal data.");
  ASSERT_NE(button("isoTrackNoticeClose"), nullptr);
  EXPECT_EQ(button("isoTrackNoticeClose")->get_tooltip_text(), "Later");
  // Closes the first page so that the second open() again finds a single modal.
  button("isoTrackNoticeLater")->clicked();
  ASSERT_TRUE(answered());

  open(noticeWith(std::nullopt), "fr");
  const std::string body = labelText(host_, "isoTrackNoticeBody");
  EXPECT_EQ(body, app::tr("isoTrackNoticeDefault", "fr"));
  // The default text is used when the company gives none, so its promise that sharing can be
  // turned off is checked word for word.
  EXPECT_NE(app::tr("isoTrackNoticeDefault", "en").find("You can turn sharing off at any time from your home screen."),
            std::string::npos);
  button("isoTrackNoticeClose")->clicked();
  ASSERT_TRUE(answered());
}

TEST_F(NoticePageTest, EachButtonClosesThePageWithItsAnswer) {
  struct Case {
    const char* button;
    std::optional<bool> answer;
  };
  // The close button must answer like "Later" and not like a refusal, since a refusal is an answer
  // that would be sent.
  for (const auto& c : std::vector<Case>{{"isoTrackAccept", true},
                                         {"isoTrackDecline", false},
                                         {"isoTrackNoticeLater", std::nullopt},
                                         {"isoTrackNoticeClose", std::nullopt}}) {
    open(noticeWith("Text"));
    ASSERT_NE(button(c.button), nullptr) << c.button;
    button(c.button)->clicked();
    ASSERT_TRUE(answered()) << c.button;
    EXPECT_EQ(*answer_, c.answer) << c.button;
  }
}

TEST_F(NoticePageTest, EscapeDoesNotDismissThePage) {
  open(noticeWith("Text"));
  // The pending events are handled before the check, so that a page which did react to Escape
  // would be gone by then. The click on decline afterwards shows that the page still works.
  ui_test::pressKey(window_, GDK_KEY_Escape);
  ui_test::pumpPending();
  EXPECT_EQ(host_.openModals(), 1);
  EXPECT_FALSE(answer_.has_value());
  button("isoTrackDecline")->clicked();
  ASSERT_TRUE(answered());
  EXPECT_EQ(*answer_, std::optional<bool>(false));
}

// ---------------------------------------------------------------------------------------
constexpr const char* kDriverMe =
    R"({"user":{"id":42,"email":"dina@tolbrenn.dz"},"memberships":[{"orgId":"org-1","role":"driver","permissions":["gps.driver.report"]}]})";

// The state stays "pending" and the driver is set, so needsAnswer alone decides between the gate's
// cases. There is no text.
std::string noticeJson(bool needsAnswer) {
  return std::string(R"({"orgId":"org-1","noticeVersion":"2","driverId":"drv-1","state":"pending","needsAnswer":)") +
         (needsAnswer ? "true" : "false") + "}";
}

// Signs a driver in before any gate exists. A test registers its notice reply first and then calls
// build(), since the gate may ask for the notice as soon as it is built.
class GateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_.server.on("GET", "/api/v1/me", LoopbackReply::json(200, kDriverMe));
    rig_.extraOverrides.push_back(app::localeProvider.overrideWithValue("en"));
    rig_.extraOverrides.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("org-1")));
    rig_.storeTokens();
    rig_.run(rig_.controller()->restore());
    ASSERT_EQ(rig_.state().status, app::AuthStatus::authenticated);
    window_.set_default_size(420, 720);
    window_.add(host_);
  }
  void build() {
    gate_ = std::make_unique<app::TrackingConsentGate>(rig_.container());
    host_.setContent(*gate_);
    gate_->show();
    ASSERT_TRUE(ui_test::showAndWait(window_));
  }
  Gtk::Widget* card() { return fw::ui::findWidget(host_, "tracking-consent-card"); }
  bool cardShown() { return card() && card()->get_visible(); }

  apptest::AuthHarness rig_;
  Gtk::Window window_;
  fw::ui::WindowHost host_;
  // Declared last and so destroyed first: the gate goes before the host that shows it and before
  // the harness whose container it uses.
  std::unique_ptr<app::TrackingConsentGate> gate_;
};

TEST_F(GateTest, OffersTheNoticeOnceByItselfThenKeepsTheCardWithRead) {
  rig_.server.on("GET", "/api/v1/privacy/tracking-notice", LoopbackReply::json(200, noticeJson(true)));
  build();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return host_.openModals() == 1; }));
  // Already true while the page is still open, so the offer counts as made whatever the user
  // answers.
  EXPECT_TRUE(rig_.container().read(app::trackingNoticePromptedProvider));
  auto* later = fw::ui::findWidgetAs<Gtk::Button>(host_, "isoTrackNoticeLater");
  ASSERT_NE(later, nullptr);
  later->clicked();
  // The modal can be gone while the offer is still finishing. Waiting for offering() to end as
  // well keeps the click on "Read" below from being dropped as a second offer.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return host_.openModals() == 0 && !gate_->offering(); }));
  // Not offered by itself again in this run; the card stays, and "Read" offers it.
  ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(200));
  // The wait above has a condition that is never met, so the main loop runs for its 200 ms and a
  // second automatic offer would have time to appear.
  EXPECT_EQ(host_.openModals(), 0);
  EXPECT_TRUE(cardShown());
  EXPECT_EQ(labelText(host_, "isoTrackNoticePending"), "Please read how your location is used and give your answer.");
  auto* read = fw::ui::findWidgetAs<Gtk::Button>(host_, "isoTrackRead");
  ASSERT_NE(read, nullptr);
  read->clicked();
  read->clicked();  // one offer at a time
  ASSERT_TRUE(ui_test::pumpUntil([&] { return host_.openModals() == 1; }));
  // Gives a second page, if the double click had caused one, the chance to open before the count.
  ui_test::pumpPending();
  EXPECT_EQ(host_.openModals(), 1);
  EXPECT_EQ(rig_.server.countOf("POST", "/api/v1/privacy/tracking-consent"), 0u);
}

TEST_F(GateTest, ShowsNothingWithoutAnAnswerDue) {
  struct Case {
    const char* name;
    LoopbackReply notice;
  };
  // Here a failed read is as quiet as a missing notice: no card and no page. The switch, by
  // contrast, reports the failure, because there the user has asked for something.
  const std::vector<Case> cases = {
      {"no answer due", LoopbackReply::json(200, noticeJson(false))},
      {"no notice", LoopbackReply::json(404, "{}")},
      {"notice failed", LoopbackReply::json(500, "{}")},
  };
  for (const auto& c : cases) {
    // Each case needs its own answer: a fresh route table comes with a fresh harness.
    apptest::AuthHarness rig;
    rig.server.on("GET", "/api/v1/me", LoopbackReply::json(200, kDriverMe));
    rig.server.on("GET", "/api/v1/privacy/tracking-notice", c.notice);
    rig.extraOverrides.push_back(app::localeProvider.overrideWithValue("en"));
    rig.extraOverrides.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("org-1")));
    rig.storeTokens();
    rig.run(rig.controller()->restore());
    Gtk::Window window;
    fw::ui::WindowHost host;
    window.add(host);
    // Declared after the harness, the window and the host, so it is destroyed before them.
    app::TrackingConsentGate gate(rig.container());
    host.setContent(gate);
    gate.show();
    ASSERT_TRUE(ui_test::showAndWait(window));
    // Without waiting for the request, the checks below would pass on a gate that had not yet
    // looked at the notice.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return rig.server.countOf("GET", "/api/v1/privacy/tracking-notice") == 1; }))
        << c.name;
    // The condition is never met, so this is a plain 200 ms of main loop in which the reply can
    // arrive and take effect.
    ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    auto* shownCard = fw::ui::findWidget(host, "tracking-consent-card");
    // The card must exist and be hidden; a card that is not found fails the check too.
    EXPECT_TRUE(shownCard && !shownCard->get_visible()) << c.name;
    EXPECT_EQ(host.openModals(), 0) << c.name;
  }
}

}  // namespace
