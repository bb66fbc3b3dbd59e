// The profile details card against a loopback server: what it shows of the profile, the
// save body, the refill only for another profile, a refused write, the photo menu and the
// upload of a picture chosen through the file chooser channel.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <engine/plugin_channels.h>
#include <ui/text_field.h>

#include "app/more/more_rig.h"
#include "base/platform/picked_images_folder_provider.h"
#include "data/profile/own_profile_provider.h"
#include "features/profile/profile_details_card.h"
#include "framework/db/temp_dir.h"
#include "support/form_parts.h"

namespace {

using fw::Json;
using moretest::LoopbackReply;
using moretest::MoreRig;

// Extends MoreRig with what the card's tests share: a fixed answer for the profile, the opened
// card, its fields by name and the bodies it sent. The constructor body runs after dir has been
// constructed, so the override can already use its path. A test registers its server answers first
// and calls open() afterwards, because the card reads the profile when it opens.
struct CardRig : MoreRig {
  CardRig() { h.extraOverrides.push_back(app::pickedImagesFolderProvider.overrideWithValue(dir.path() + "/picked")); }
  void profile(const std::string& body) { h.server.on("GET", "/api/v1/profile", LoopbackReply::json(200, body)); }
  // The save button serves as the sign that the card is up. The check is an EXPECT because the
  // function returns a reference, and ASSERT macros need a void function.
  app::ProfileDetailsCard& open() {
    auto& card = show(*Gtk::make_managed<app::ProfileDetailsCard>(container()));
    EXPECT_TRUE(waitShown("profile-save"));
    return card;
  }
  // The name must belong to a TextField in the window, since the result is dereferenced at once.
  fw::ui::TextField& field(const std::string& name) { return *findAs<fw::ui::TextField>(name); }
  std::string entry(const std::string& name) { return field(name).text().raw(); }
  void type(const std::string& name, const std::string& text) { field(name).setText(text); }
  // Gives the body of the latest matching request, or a null Json when none was sent, so that a
  // comparison fails instead of reading from an empty list.
  Json lastBody(const std::string& method, const std::string& path) {
    auto sent = requests(method, path);
    return sent.empty() ? Json() : Json::parse(sent.back().body);
  }

  // Holds both the pictures that the tests write and the "picked" folder of the override.
  testsupport::TempDir dir;
};

// The id matters for the refill test, which later answers with another one. The avatarUrl is what
// makes the photo, and with it the remove choice, appear.
const char* kAna =
    R"({"profile":{"id":"u-7","firstName":"Ana","lastName":"Idir","phone":"+213 555","email":"ana@tolbrenn.dz",
        "avatarUrl":"/files/ana.jpg"}})";

TEST(ProfileDetailsCard, ShowsTheProfileOrAnEmptyFormWithoutOne) {
  struct Case {
    const char* name;
    std::string body;
    const char* first;
    const char* email;
    bool photo;
  };
  // The last case covers two conversions: the number 7 becomes the text "7", and an avatarUrl of
  // two spaces counts as no photo.
  for (const Case& c :
       {Case{"a profile", kAna, "Ana", "ana@tolbrenn.dz", true},
        Case{"no profile member", R"({"user":{}})", "", "", false},
        Case{"a profile that is not an object", R"({"profile":[1]})", "", "", false},
        Case{"a blank photo", R"({"profile":{"id":3,"firstName":7,"avatarUrl":"  "}})", "7", "", false}}) {
    SCOPED_TRACE(c.name);
    // A rig for each case keeps the modal and the recorded requests of one case out of the next.
    CardRig rig;
    rig.profile(c.body);
    rig.open();
    EXPECT_EQ(rig.text("profile-details-title"), "My information");
    EXPECT_EQ(rig.entry("profile-first-name"), c.first);
    EXPECT_EQ(rig.text("profile-email"), c.email);
    // Exactly one of the two is present: the picture with a photo, the add mark without one.
    EXPECT_EQ(rig.find("user-avatar") != nullptr, c.photo);
    EXPECT_EQ(rig.find("profile-photo-add") != nullptr, !c.photo);
    EXPECT_EQ(rig.field("profile-phone").entry().get_direction(), Gtk::TEXT_DIR_LTR);
    ASSERT_TRUE(rig.press("profile-photo"));
    ASSERT_TRUE(rig.waitShown("profile-photo-gallery"));
    EXPECT_TRUE(rig.shows("profile-photo-camera"));
    EXPECT_EQ(rig.find("profile-photo-remove") != nullptr, c.photo) << "removal only with a photo";
    // The menu is a modal layer, so it is closed and given time to leave before the rig is torn
    // down.
    rig.host.topModal()->close();
    rig.waitFor([&] { return rig.host.openModals() == 0; });
  }
}

TEST(ProfileDetailsCard, SavesTrimmedFieldsAndRefillsOnlyForAnotherProfile) {
  CardRig rig;
  // The four answers match four reads: the opening, one after each of the two saves, and the one
  // that the invalidation causes. The first three carry the same id, so only the fourth is another
  // profile.
  rig.h.server.on("GET", "/api/v1/profile",
                  testsupport::LoopbackServer::sequence(
                      {LoopbackReply::json(200, kAna), LoopbackReply::json(200, kAna), LoopbackReply::json(200, kAna),
                       LoopbackReply::json(200, R"({"profile":{"id":"u-8","firstName":"Lyes"}})")}));
  rig.h.server.on("PATCH", "/api/v1/profile", LoopbackReply::json(200, "{}"));
  rig.open();
  rig.type("profile-first-name", "");
  rig.type("profile-last-name", " ");
  rig.type("profile-phone", "");
  ASSERT_TRUE(rig.press("profile-save"));
  ASSERT_TRUE(rig.waitMessage("Your information is saved"));
  // Compared as text, which also fixes the order of the members and shows that a cleared field
  // goes out as null, neither left out nor sent as "". A single space is trimmed to nothing and
  // ends up as null too.
  EXPECT_EQ(rig.requests("PATCH", "/profile")[0].body, R"({"firstName":null,"lastName":null,"phone":null})");

  ASSERT_TRUE(rig.waitForRequest("GET", "/profile", 2));
  rig.type("profile-first-name", " Ana ");
  ASSERT_TRUE(rig.press("profile-save"));
  ASSERT_TRUE(rig.waitForRequest("PATCH", "/profile", 2));
  EXPECT_EQ(rig.lastBody("PATCH", "/profile"), Json::parse(R"({"firstName":"Ana","lastName":null,"phone":null})"));
  ASSERT_TRUE(rig.waitForRequest("GET", "/profile", 3));
  // The wait above ends when the server has recorded the request, which can be before the card has
  // handled the answer. The pause gives a wrong refill the time to show.
  rig.settle();
  EXPECT_EQ(rig.entry("profile-first-name"), " Ana ") << "the field keeps what was typed";
  // The server still answers "Idir" here, so a refill would have replaced the space.
  EXPECT_EQ(rig.entry("profile-last-name"), " ") << "a reload of the same profile refills nothing";

  // The fourth answer has the id "u-8" and no lastName, so the refill must also clear the space
  // left in that field.
  rig.container().invalidate(app::ownProfileProvider);
  ASSERT_TRUE(rig.waitFor([&] { return rig.entry("profile-first-name") == "Lyes"; })) << "another profile refills";
  EXPECT_EQ(rig.entry("profile-last-name"), "");
}

TEST(ProfileDetailsCard, ARefusedWriteSaysNotInYourRoleAndClearsBusy) {
  for (const char* write : {"save", "remove", "upload"}) {
    SCOPED_TRACE(write);
    CardRig rig;
    rig.profile(kAna);
    // Both routes refuse, but each pass uses one of them: saving and removing go through PATCH,
    // the upload through POST.
    rig.h.server.on("PATCH", "/api/v1/profile", LoopbackReply::json(403, R"({"message":"forbidden"})"));
    rig.h.server.on("POST", "/api/v1/profile/avatar", LoopbackReply::json(403, R"({"message":"forbidden"})"));
    const std::string picture = rig.dir.path() + "/small.png";
    // The chooser answers with a path, so a real picture has to exist there before the upload is
    // tried.
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 40, 30);
    gdk_pixbuf_fill(pixbuf, 0x336699FF);
    ASSERT_TRUE(gdk_pixbuf_save(pixbuf, picture.c_str(), "png", nullptr, nullptr));
    g_object_unref(pixbuf);
    // The path is captured by value. The string is declared after the rig and is destroyed before
    // it, so a reference would dangle while the handler is still registered.
    rig.h.messenger.setMethodHandler(
        engine::channels::kFileChooser,
        [picture](const std::string&, const nlohmann::json&, engine::MethodReply reply) { reply.success(picture); });
    auto& card = rig.open();
    const std::string choice = std::string(write) == "remove" ? "profile-photo-remove" : "profile-photo-gallery";
    if (std::string(write) == "save") {
      ASSERT_TRUE(rig.press("profile-save"));
    } else {
      ASSERT_TRUE(rig.press("profile-photo-change"));
      ASSERT_TRUE(rig.press(choice));
    }
    EXPECT_TRUE(rig.waitMessage("Not in your role")) << rig.message();
    EXPECT_TRUE(rig.waitFor([&] { return !card.busy(); }));
    EXPECT_TRUE(rig.findAs<Gtk::Button>("profile-save")->is_sensitive());
    // The one read is from opening the card. A write that succeeds causes a second, as the other
    // tests check.
    EXPECT_EQ(rig.requests("GET", "/profile").size(), 1u) << "not read again after a failure";
  }
}

TEST(ProfileDetailsCard, RemovingThePhotoIsSilentAndBusyDisablesTheButtons) {
  CardRig rig;
  rig.profile(kAna);
  // Holding the answer back keeps the write in flight, so the busy state can be checked without
  // racing the reply.
  rig.h.server.on("PATCH", "/api/v1/profile", LoopbackReply::heldUntilReleased(LoopbackReply::json(200, "{}")));
  auto& card = rig.open();
  ASSERT_TRUE(rig.press("profile-photo"));
  ASSERT_TRUE(rig.press("profile-photo-remove"));
  ASSERT_TRUE(rig.waitForRequest("PATCH", "/profile"));
  EXPECT_TRUE(card.busy());
  for (const char* name : {"profile-photo", "profile-photo-change", "profile-save"})
    EXPECT_FALSE(rig.findAs<Gtk::Widget>(name)->is_sensitive()) << name;
  EXPECT_TRUE(rig.field("profile-first-name").entry().is_sensitive()) << "the fields stay editable";
  // Removing the photo sends its own member alone, so the names and the phone are not written
  // along with it.
  EXPECT_EQ(rig.requests("PATCH", "/profile")[0].body, R"({"avatarUrl":null})");
  rig.h.server.releaseHeld();
  ASSERT_TRUE(rig.waitForRequest("GET", "/profile", 2));
  ASSERT_TRUE(rig.waitFor([&] { return !card.busy(); }));
  // The absence of a message cannot be waited for, so the loop runs on for a moment before the
  // check.
  rig.settle();
  EXPECT_EQ(rig.message(), "") << "no message on success";
}

TEST(ProfileDetailsCard, UploadsThePickedPictureAsAJpegWithin1024) {
  CardRig rig;
  rig.profile(kAna);
  rig.h.server.on("POST", "/api/v1/profile/avatar", LoopbackReply::json(200, "{}"));
  const std::string picture = rig.dir.path() + "/large.png";
  // The longer side decides the scale: 3000 is brought down to 1024, and 1500 * 1024 / 3000 gives
  // the width of 512 expected below. The picture has an alpha channel, which JPEG cannot hold, so
  // the upload has to cope with that as well.
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 1500, 3000);
  gdk_pixbuf_fill(pixbuf, 0xCC663380);
  ASSERT_TRUE(gdk_pixbuf_save(pixbuf, picture.c_str(), "png", nullptr, nullptr));
  g_object_unref(pixbuf);
  std::vector<nlohmann::json> asked;
  rig.h.messenger.setMethodHandler(
      engine::channels::kFileChooser,
      [&asked, picture](const std::string& method, const nlohmann::json& arguments, engine::MethodReply reply) {
        // Two pairs that each start with a string make a JSON object, which is why the checks
        // below can index the entry by "method" and "arguments".
        asked.push_back({{"method", method}, {"arguments", arguments}});
        reply.success(picture);
      });
  rig.open();
  ASSERT_TRUE(rig.press("profile-photo-change"));
  ASSERT_TRUE(rig.press("profile-photo-gallery"));
  ASSERT_TRUE(rig.waitMessage("Your information is saved")) << rig.message();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["method"], "openFile");
  EXPECT_EQ(asked[0]["arguments"]["filters"][0]["mimeTypes"], nlohmann::json::array({"image/*"}));
  const auto sent = rig.requests("POST", "/profile/avatar");
  ASSERT_EQ(sent.size(), 1u);
  const auto parts = testsupport::formPartsOf(sent[0]);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].name, "file");
  EXPECT_EQ(parts[0].fileName, "avatar.jpg");
  EXPECT_EQ(parts[0].contentType, "image/jpeg");
  ASSERT_GE(parts[0].bytes.size(), 3u);
  // These three bytes open a JPEG stream, so the content is checked and not just the declared
  // type.
  EXPECT_EQ(parts[0].bytes.substr(0, 3), "\xFF\xD8\xFF");
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  ASSERT_TRUE(gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(parts[0].bytes.data()),
                                      parts[0].bytes.size(), nullptr));
  // Closing tells the loader that the data is complete, and it fails on a truncated picture. It
  // comes before the size is read.
  ASSERT_TRUE(gdk_pixbuf_loader_close(loader, nullptr));
  // The pixbuf belongs to the loader, so it gets no unref of its own and is read before the loader
  // is released.
  GdkPixbuf* sentImage = gdk_pixbuf_loader_get_pixbuf(loader);
  EXPECT_EQ(gdk_pixbuf_get_width(sentImage), 512);
  EXPECT_EQ(gdk_pixbuf_get_height(sentImage), 1024);
  g_object_unref(loader);
  EXPECT_TRUE(rig.waitForRequest("GET", "/profile", 2)) << "the profile is read again";
}

TEST(ProfileDetailsCard, ACancelledOrCameraPickSendsNothing) {
  CardRig rig;
  rig.profile(kAna);
  int asked = 0;
  rig.h.messenger.setMethodHandler(engine::channels::kFileChooser,
                                   [&asked](const std::string&, const nlohmann::json&, engine::MethodReply reply) {
                                     ++asked;
                                     // A null answer stands for a chooser that was closed without
                                     // a choice.
                                     reply.success(nullptr);
                                   });
  auto& card = rig.open();
  ASSERT_TRUE(rig.press("profile-photo"));
  ASSERT_TRUE(rig.press("profile-photo-gallery"));
  ASSERT_TRUE(rig.waitFor([&] { return asked == 1; }));
  // The first menu has to be gone before the photo is pressed again, or the second press would
  // meet the open layer.
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.openModals() == 0; }));
  ASSERT_TRUE(rig.press("profile-photo"));
  ASSERT_TRUE(rig.press("profile-photo-camera"));
  rig.settle();
  EXPECT_EQ(asked, 1) << "the camera asks no chooser on the desktop";
  EXPECT_TRUE(rig.requests("POST", "/profile/avatar").empty());
  EXPECT_FALSE(card.busy());
  EXPECT_EQ(rig.message(), "");
}

}  // namespace
