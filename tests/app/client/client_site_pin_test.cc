// The site pin screen under Xvfb over a loopback backend, with fakes for the desktop's
// position and the contacts: where the map opens, the position and its failure, the phone
// import, what a save sends, the two layouts, and the seed that waits for the list
// without undoing what the customer did meanwhile.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "client_rig.h"
#include "components/phone_contacts.h"
#include "components/phone_source_sheet.h"
#include "components/position_source_provider.h"
#include "features/client/client_site_pin_screen.h"

using namespace clienttest;
using fw::Json;

namespace {

const char* kSites = "/api/v1/client/sites";

// Only s1 carries coordinates and a contact; s2 has neither, so it stands for a site that was
// never pinned.
const char* kList = R"({"sites": [
  {"id": "s1", "name": "Villa Hydra", "latitude": 36.75, "longitude": 3.04, "contactName": "Yacine", "contactPhone": "0550"},
  {"id": "s2", "name": "Lot 14"}]})";

// Couples the client rig with a fake position source and a fake contacts channel. The position is
// fixed when the rig is built, while contacts() must be called before an import that needs an
// answer.
struct PinRig : ClientRig {
  // The override is added here, before open() asks for the container. A coroutine lambda reads its
  // captures through the lambda object, so the stored PositionSource has to outlive a task that
  // has not finished.
  explicit PinRig(bool granted = true, bool positionFails = false) {
    h.extraOverrides.push_back(app::positionSourceProvider.overrideWithValue(
        app::PositionSource{[granted]() -> fw::Task<bool> { co_return granted; },
                            [positionFails]() -> fw::Task<fw::map::LatLng> {
                              // Thrown inside the coroutine, so the error travels through the task
                              // to whoever awaits it, as a failing position service would.
                              if (positionFails) throw std::runtime_error("no fix");
                              co_return fw::map::LatLng{36.8, 3.1};
                            }}));
  }
  // Pushes the route and also builds the screen by hand with the same id; the two have to agree,
  // because a test later reads the router's path to see that a save left the screen. No id means a
  // new site.
  app::ClientSitePinScreen& open(std::optional<std::string> id, int height = 900) {
    router->push(id ? "/client/sites/" + *id + "/pin" : "/client/sites/new");
    screen = &show(*Gtk::make_managed<app::ClientSitePinScreen>(container(), *router, id), 900, height);
    return *screen;
  }
  // Answers "pick" with the given contact and any other method with null. The answer is copied
  // into the handler, so the caller's value may go away.
  void contacts(nlohmann::json answer) {
    h.messenger.setMethodHandler(app::kContactsChannel,
                                 [answer](const std::string& method, const nlohmann::json&, engine::MethodReply reply) {
                                   reply.success(method == "pick" ? answer : nlohmann::json());
                                 });
  }
  // A failed ASSERT here leaves only this helper, not the test, so callers still wait for the
  // import's effect themselves. The source is chosen by calling the sheet directly rather than by
  // clicking its row.
  void importPhone() {
    ASSERT_TRUE(press("client-site-phone-import"));
    ASSERT_TRUE(waitFor([&] { return find("phone-source-sheet") != nullptr; }));
    findAs<app::PhoneSourceSheet>("phone-source-sheet")->choose(app::PhoneSource::contacts);
  }
  app::ClientSitePinScreen* screen = nullptr;
};

}  // namespace

TEST(ClientSitePin, WhereTheMapOpens) {
  // A site with coordinates opens close up, at zoom 16 on its pin; one without opens at zoom 11 on
  // the default centre, with no pin.
  const struct {
    const char* id;
    double zoom;
    fw::map::LatLng center;
    bool marker;
    const char* title;
  } cases[] = {
      {"s1", 16, {36.75, 3.04}, true, "Villa Hydra"},
      {"s2", 11, app::ClientSitePinScreen::kDefaultCenter, false, "Lot 14"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    PinRig rig;
    rig.h.server.on("GET", kSites, LoopbackReply::json(200, kList));
    auto& screen = rig.open(std::string(c.id));
    ASSERT_TRUE(rig.waitFor([&] { return screen.seeded(); }));
    // Runs what is still queued once the seed is in, so that the camera is read after it has
    // settled.
    ui_test::pumpPending();
    EXPECT_EQ(screen.map().camera().zoom(), c.zoom);
    EXPECT_NEAR(screen.map().camera().center().latitude, c.center.latitude, 1e-9);
    EXPECT_EQ(screen.pin().has_value(), c.marker);
    EXPECT_EQ(rig.findAs<fw::ui::AppBar>("client-site-bar")->title(), c.title);
  }
}

TEST(ClientSitePin, MyPositionAndItsFailures) {
  // The site starts at latitude 36.75 and the fake position is 36.8, so the latitude alone tells
  // whether the pin moved.
  const struct {
    const char* name;
    bool granted;
    bool fails;
  } cases[] = {{"granted", true, false}, {"not granted", false, false}, {"no fix", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PinRig rig(c.granted, c.fails);
    rig.h.server.on("GET", kSites, LoopbackReply::json(200, kList));
    auto& screen = rig.open(std::string("s1"));
    ASSERT_TRUE(rig.waitFor([&] { return screen.seeded(); }));
    ASSERT_TRUE(rig.press("client-site-locate"));
    if (c.granted && !c.fails) {
      // The fake's 36.8 is the same literal, so comparing the doubles exactly works here.
      ASSERT_TRUE(rig.waitFor([&] { return screen.pin() && screen.pin()->latitude == 36.8; }));
      // Locating also zooms in, from the 16 the site opened at.
      EXPECT_EQ(screen.map().camera().zoom(), 17);
    } else {
      // A refused permission and a failed fix end in the same message, and both leave the seeded
      // pin in place.
      ASSERT_TRUE(rig.waitSnack("Your position is not available. Allow location, or tap the map."));
      EXPECT_EQ(screen.pin()->latitude, 36.75);
    }
    // Waited for in both outcomes: the button must come back after a failure too, or the customer
    // could not try again.
    EXPECT_TRUE(rig.waitFor([&] { return rig.sensitive("client-site-locate"); }));
  }
}

TEST(ClientSitePin, AnImportedContactFillsWhatIsMissing) {
  // Spaces alone count as missing, so "  " gives way to the imported name while "Yacine" stays.
  // The phone is replaced in both cases: the list's 0550 becomes 0661 22 33 44.
  const struct {
    const char* name;
    const char* person;
    const char* personAfter;
  } cases[] = {{"a filled person", "Yacine", "Yacine"}, {"a blank person", "  ", "Samir"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PinRig rig;
    rig.contacts(nlohmann::json{{"name", "Samir"}, {"phone", "0661 22 33 44"}});
    rig.h.server.on("GET", kSites, LoopbackReply::json(200, kList));
    auto& screen = rig.open(std::string("s1"));
    ASSERT_TRUE(rig.waitFor([&] { return screen.seeded(); }));
    // Typed after the seed, so this is the text the import finds in the entry.
    rig.type("client-site-contact-entry", c.person);
    rig.importPhone();
    ASSERT_TRUE(rig.waitFor([&] { return rig.entryText("client-site-phone-entry") == "0661 22 33 44"; }));
    EXPECT_EQ(rig.entryText("client-site-contact-entry"), c.personAfter);
  }
}

TEST(ClientSitePin, SavingAnExistingSiteClearsAContactAndKeepsTheName) {
  PinRig rig;
  rig.h.server.on("GET", kSites, LoopbackReply::json(200, kList));
  rig.h.server.on("PATCH", "/api/v1/client/sites/s1", LoopbackReply::json(200, R"({"site": {"id": "s1"}})"));
  auto& screen = rig.open(std::string("s1"));
  ASSERT_TRUE(rig.waitFor([&] { return screen.seeded(); }));
  // An existing site offers no name entry, which is why the body below carries no name.
  EXPECT_FALSE(rig.shows("client-site-name"));
  rig.type("client-site-contact-entry", "");
  ASSERT_TRUE(rig.press("client-site-save"));
  ASSERT_TRUE(rig.waitSnack("Site saved."));
  const auto sent = rig.sent("PATCH", "/api/v1/client/sites/s1");
  ASSERT_EQ(sent.size(), 1u);
  // The emptied person goes out as null rather than being left out, which is how a contact gets
  // cleared; the untouched phone is sent again as it was. The body is compared as text, so the
  // order of the keys counts too.
  EXPECT_EQ(sent[0].body, R"({"latitude":36.75,"longitude":3.04,"contactName":null,"contactPhone":"0550"})");
  EXPECT_EQ(rig.path(), "/client");
}

// No list is served, so the test waits for the name entry instead of seeded(). The save button is
// checked after each step: a pin alone is not enough, a pin with a name is.
TEST(ClientSitePin, ANewSiteNeedsANameAndAPin) {
  PinRig rig;
  rig.h.server.on("POST", kSites, LoopbackReply::json(201, R"({"site": {"id": "s9", "name": "Dépôt"}})"));
  auto& screen = rig.open(std::nullopt);
  ASSERT_TRUE(rig.waitShown("client-site-name-entry"));
  EXPECT_EQ(rig.findAs<fw::ui::AppBar>("client-site-bar")->title(), "New site");
  EXPECT_FALSE(rig.sensitive("client-site-save"));
  screen.choose({36.7, 3.2});
  EXPECT_FALSE(rig.sensitive("client-site-save"));
  rig.type("client-site-name-entry", " Dépôt ");
  EXPECT_TRUE(rig.sensitive("client-site-save"));
  ASSERT_TRUE(rig.press("client-site-save"));
  ASSERT_TRUE(rig.waitSnack("Site saved."));
  ASSERT_EQ(rig.sent("POST", kSites).size(), 1u);
  // The name is sent without its surrounding spaces. A contact never filled in is left out of a
  // new site's body, unlike the null an emptied one gets when an existing site is saved.
  EXPECT_EQ(rig.sent("POST", kSites)[0].body, R"({"name":"Dépôt","latitude":36.7,"longitude":3.2})");
}

TEST(ClientSitePin, TheSaveWaitsForTheSeedWhichKeepsWhatWasDone) {
  PinRig rig;
  // The first request fails, which brings up the retry button; the second is held, so the test
  // decides when the seed arrives.
  rig.h.server.on(
      "GET", kSites,
      testsupport::LoopbackServer::sequence(
          {LoopbackReply::json(500, "{}"), LoopbackReply::heldUntilReleased(LoopbackReply::json(200, kList))}));
  auto& screen = rig.open(std::string("s1"));
  ASSERT_TRUE(rig.waitShown("client-site-retry"));
  // The site's name is not known until the list is read, so the bar shows a general title.
  EXPECT_EQ(rig.findAs<fw::ui::AppBar>("client-site-bar")->title(), "Pin on the map");
  // Both values differ from the list's 36.75 and 0550, so the checks after the seed can tell the
  // customer's work from the server's. The person is left alone, to show that the seed still fills
  // what was not touched.
  screen.choose({36.9, 3.3});
  rig.type("client-site-phone-entry", "0770");
  // There is a pin, yet saving stays off: the person's entry is still empty, and an empty person
  // is sent as null, which would clear the stored "Yacine".
  EXPECT_FALSE(rig.sensitive("client-site-save"));
  ASSERT_TRUE(rig.press("client-site-retry"));
  // Polled, because the retried request must reach the server before there is a reply to release.
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.releaseHeld() == 1; }));
  ASSERT_TRUE(rig.waitFor([&] { return screen.seeded(); }));
  EXPECT_EQ(screen.pin()->latitude, 36.9);
  EXPECT_EQ(rig.entryText("client-site-phone-entry"), "0770");
  EXPECT_EQ(rig.entryText("client-site-contact-entry"), "Yacine");
  EXPECT_TRUE(rig.sensitive("client-site-save"));
  EXPECT_FALSE(rig.shows("client-site-retry"));
}

TEST(ClientSitePin, ALowWindowScrollsWithASmallerMap) {
  for (int height : {370, 600}) {
    SCOPED_TRACE(height);
    PinRig rig;
    rig.h.server.on("GET", kSites, LoopbackReply::json(200, kList));
    auto& screen = rig.open(std::string("s1"), height);
    ASSERT_TRUE(rig.waitFor([&] { return screen.seeded(); }));
    // 500 only separates this test's two heights, 370 and 600; it is not read from the screen.
    const bool low = height < 500;
    const int compactMap = app::ClientSitePinScreen::kCompactMapHeight;
    // The layout flag and the map's height are waited for together, since GTK allocates sizes
    // later than the code that asks for them. The low window needs exactly the compact height, the
    // tall one anything above it.
    EXPECT_TRUE(rig.waitFor([&] {
      const int map = screen.map().get_allocated_height();
      return screen.compact() == low && (low ? map == compactMap : map > compactMap);
    })) << screen.map().get_allocated_height();
  }
}
