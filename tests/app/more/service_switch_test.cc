// The service switch against a loopback server: what it shows in and out of service, one
// change at a time, the message of each change and a failed change leaving the status.
#include <gtest/gtest.h>
#include <gtkmm/switch.h>

#include "app/more/more_rig.h"
#include "features/more/service_switch_card.h"

namespace {

using moretest::LoopbackReply;
using moretest::MoreRig;

// Puts the card alone in a window. The status answer has to be registered before open(), which
// waits for the switch to become sensitive, and that happens only once the status has been read.
struct SwitchRig : MoreRig {
  app::ServiceSwitchCard& open() {
    auto& card = show(*Gtk::make_managed<app::ServiceSwitchCard>(container()));
    EXPECT_TRUE(waitFor([&] { return findAs<Gtk::Switch>("service-switch-control")->is_sensitive(); }));
    return card;
  }
  void status(const char* body) { h.server.on("GET", "/api/v1/profile/service", LoopbackReply::json(200, body)); }
  bool switchOn() { return findAs<Gtk::Switch>("service-switch-control")->get_active(); }
};

// An empty answer counts as in service, and a missing waiting count gives the hint without a
// number.
TEST(ServiceSwitchCard, ShowsTheStatusWithItsWaitingCount) {
  struct Case {
    const char* body;
    const char* title;
    const char* hint;
    bool on;
  };
  for (const Case& c : {Case{"{}", "In service", "You get your notifications. Tap to stop.", true},
                        Case{R"({"inService": false})", "Not in service",
                             "Notifications wait until you are back. Tap to return.", false},
                        Case{R"({"inService": false, "waiting": 2})", "Not in service",
                             "2 notifications are waiting for you. Tap to return.", false}}) {
    SCOPED_TRACE(c.body);
    SwitchRig rig;
    rig.status(c.body);
    rig.open();
    EXPECT_EQ(rig.text("service-switch-title"), c.title);
    EXPECT_EQ(rig.text("service-switch-hint"), c.hint);
    EXPECT_EQ(rig.switchOn(), c.on);
  }
}

// The answer to the PUT is held back, which keeps the card busy long enough to look at it and to
// tap a second time.
TEST(ServiceSwitchCard, OneChangeAtATimeAndItsMessage) {
  struct Case {
    const char* name;
    const char* status;
    const char* answer;
    // The value the request must carry, the opposite of the status at the start: "{}" is in
    // service, so the tap sends false.
    bool sent;
    const char* message;
  };
  for (const Case& c : {
           // The 3 delivered must not show up in the message: the count is told only on the way
           // back.
           Case{"going out", "{}", R"({"delivered": 3})", false,
                "You are not in service. Your notifications will wait."},
           Case{"back with nothing", R"({"inService": false})", R"({"delivered": 0})", true,
                "You are back in service."},
           Case{"back without a count", R"({"inService": false})", "{}", true, "You are back in service."},
           Case{"back with two", R"({"inService": false, "waiting": 2})", R"({"delivered": 2})", true,
                "You are back in service. 2 notifications are arriving."},
       }) {
    SCOPED_TRACE(c.name);
    SwitchRig rig;
    rig.status(c.status);
    rig.h.server.on("PUT", "/api/v1/profile/service",
                    LoopbackReply::heldUntilReleased(LoopbackReply::json(200, c.answer)));
    auto& card = rig.open();
    card.clicked();
    ASSERT_TRUE(rig.waitForRequest("PUT", "/profile/service"));
    EXPECT_TRUE(card.busy());
    EXPECT_TRUE(rig.shows("service-switch-busy"));
    EXPECT_FALSE(rig.shows("service-switch-control"));
    card.clicked();
    // Gives a wrong second request time to reach the server before they are counted. The first
    // answer is still held, so this tap falls within the first change.
    rig.settle();
    ASSERT_EQ(rig.requests("PUT", "/profile/service").size(), 1u) << "a second tap sends nothing";
    EXPECT_EQ(rig.requests("PUT", "/profile/service")[0].body,
              c.sent ? R"({"inService":true})" : R"({"inService":false})");
    rig.h.server.releaseHeld();
    EXPECT_TRUE(rig.waitMessage(c.message)) << rig.message();
    // Two reads in all: one when the card opened and one after the change.
    EXPECT_TRUE(rig.waitFor([&] { return !card.busy() && rig.requests("GET", "/profile/service").size() == 2; }))
        << "the status is read again";
  }
}

// The text depends on the kind of failure: a 403 gets a fixed text in place of the server's
// "nope", a 409 passes the server's message on, and a dropped connection asks to try again.
TEST(ServiceSwitchCard, AFailedChangeSaysWhyAndLeavesTheStatus) {
  struct Case {
    const char* name;
    LoopbackReply answer;
    const char* message;
  };
  const Case cases[] = {
      {"refused", LoopbackReply::json(403, R"({"message":"nope"})"), "Not in your role"},
      {"the server says why", LoopbackReply::json(409, R"({"message":"Shift not started"})"), "Shift not started"},
      {"no answer", LoopbackReply::dropped(), "Could not change your service. Check the connection and try again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SwitchRig rig;
    rig.status("{}");
    rig.h.server.on("PUT", "/api/v1/profile/service", c.answer);
    auto& card = rig.open();
    card.clicked();
    EXPECT_TRUE(rig.waitMessage(c.message)) << rig.message();
    EXPECT_TRUE(rig.waitFor([&] { return !card.busy(); }));
    // Leaves time for a late second read, so that the count of 1, the read from open(), is
    // reliable.
    rig.settle();
    EXPECT_EQ(rig.requests("GET", "/profile/service").size(), 1u) << "not read again";
    EXPECT_TRUE(rig.switchOn());
    EXPECT_EQ(rig.text("service-switch-title"), "In service");
  }
}

// Builds the card without open(), which would wait here for a status that is held back.
TEST(ServiceSwitchCard, TakesNoTapBeforeTheStatusArrives) {
  SwitchRig rig;
  rig.h.server.on("GET", "/api/v1/profile/service", LoopbackReply::heldUntilReleased(LoopbackReply::json(200, "{}")));
  auto& card = rig.show(*Gtk::make_managed<app::ServiceSwitchCard>(rig.container()));
  ASSERT_TRUE(rig.waitForRequest("GET", "/profile/service"));
  // The card already says "In service" before any answer, so the title does not tell whether the
  // status is known; the insensitive switch does.
  EXPECT_EQ(rig.text("service-switch-title"), "In service");
  card.clicked();
  rig.settle();
  EXPECT_TRUE(rig.requests("PUT", "/profile/service").empty());
  EXPECT_FALSE(rig.findAs<Gtk::Switch>("service-switch-control")->is_sensitive());
  // With the status delivered, the same switch starts to take taps, so it was the wait alone that
  // blocked it.
  rig.h.server.releaseHeld();
  EXPECT_TRUE(rig.waitFor([&] { return rig.findAs<Gtk::Switch>("service-switch-control")->is_sensitive(); }));
}

}  // namespace
