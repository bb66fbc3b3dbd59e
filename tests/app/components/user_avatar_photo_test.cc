// The avatar's photo over a scripted backend: fetched with the session's token in the
// Authorization header alone, decoded and drawn over the initials; the initials while it
// loads, and when the server fails or sends no image.
#include <gtest/gtest.h>

#include <async/spawn.h>
#include <image/image_codec.h>
#include <log/debug_log.h>

#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "components/avatar_photo_loader.h"
#include "components/user_avatar.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace {

using testsupport::LoopbackReply;

// A distinctive text, so that finding it in a log line can only mean that the token was written
// there.
constexpr const char* kToken = "avatar-secret-7";

std::string jpegPhoto() {
  fw::image::Raster raster(90, 60);
  // The bytes run red, green, blue for each pixel, so every third one, starting at 0, is red. Each
  // pixel becomes (200, 40, 40), a flat colour that can be sampled anywhere.
  for (std::size_t i = 0; i < raster.pixels.size(); ++i)
    raster.pixels[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 200 : 40);
  return fw::image::encodeJpeg(raster, 90);
}

// The body is not checked, so the same helper also serves bytes that claim to be a JPEG and are
// not.
LoopbackReply photoReply(std::string body) {
  LoopbackReply reply = LoopbackReply::text(200, std::move(body));
  reply.contentType = "image/jpeg";
  return reply;
}

// The red and green of the avatar's centre as it draws itself.
std::pair<int, int> centreOf(app::UserAvatar& avatar) {
  const int width = avatar.get_allocated_width();
  const int height = avatar.get_allocated_height();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
  auto cr = Cairo::Context::create(surface);
  // Draws the widget into the memory surface, so the result does not depend on what covers the
  // window on screen.
  gtk_widget_draw(GTK_WIDGET(avatar.gobj()), cr->cobj());
  // Cairo must finish pending drawing before the pixel memory is read directly.
  surface->flush();
  // Rows are stride bytes apart and a pixel takes 4 bytes. For an avatar of 44 by 44 the stride is
  // 176, so the centre lies at 22 * 176 + 22 * 4 = 3960.
  const unsigned char* pixel = surface->get_data() + (height / 2) * surface->get_stride() + (width / 2) * 4;
  return {pixel[2], pixel[1]};  // stored blue, green, red, alpha
}

// Ties together a signed-in session, its scripted server, a window and a captured log. Replies
// must be registered on h.server before open(), since showing the avatar starts the fetch.
class AvatarRig : public ui_test::PageWindow {
 public:
  AvatarRig() {
    h.storeTokens(kToken);
    fw::setLogSink([this](const std::string& line) { log.push_back(line); });
  }
  // The order matters. The window closes first, then running detached tasks get time to finish,
  // and then the sink is removed, because it captures this and writes to log, which is destroyed
  // right after this body.
  ~AvatarRig() {
    close();
    ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; });
    fw::setLogSink({});
  }
  // May be called more than once on a rig; both avatars then take their loader from the same
  // container.
  app::UserAvatar& open() {
    auto& avatar = *Gtk::make_managed<app::UserAvatar>(h.server.url("/files/a.jpg"), std::string("Amina Benali"),
                                                       std::string("id-9"), 22,
                                                       h.container().read(app::avatarPhotoLoaderProvider));
    return show(avatar, 200, 200);
  }
  bool logMentionsToken() const {
    for (const std::string& line : log)
      if (line.find(kToken) != std::string::npos) return true;
    return false;
  }

  apptest::AuthHarness h;
  std::vector<std::string> log;
};

TEST(UserAvatarPhoto, ThePhotoCoversTheInitialsOnceLoadedWithTheTokenInTheHeaderAlone) {
  AvatarRig rig;
  rig.h.server.on("GET", "/files/a.jpg", LoopbackReply::heldUntilReleased(photoReply(jpegPhoto())));
  app::UserAvatar& avatar = rig.open();
  // The reply is held back, so once the request has arrived the avatar is surely still loading and
  // the initials can be checked without a race.
  ASSERT_TRUE(rig.h.server.waitForRequests(1));
  EXPECT_EQ(std::string(avatar.get_text()), "AB");
  EXPECT_FALSE(avatar.photo()) << "the initials while the photo loads";
  ASSERT_EQ(rig.h.server.releaseHeld(), 1u);
  ASSERT_TRUE(rig.waitFor([&] { return static_cast<bool>(avatar.photo()); }));
  // The avatar was made with 22 and the picture is 44 on each side, a square although the source
  // is 90 by 60.
  EXPECT_EQ(avatar.photo()->get_width(), 44);
  EXPECT_EQ(avatar.photo()->get_height(), 44);
  const auto [red, green] = centreOf(avatar);
  // The wide tolerance allows for JPEG loss and scaling, yet 200 and 40 stay far enough apart to
  // recognise the photo.
  EXPECT_NEAR(red, 200, 30) << "the photo covers the circle";
  EXPECT_NEAR(green, 40, 30);
  const auto& request = rig.h.server.requests().front();
  EXPECT_EQ(request.header("Authorization").value_or(""), std::string("Bearer ") + kToken);
  EXPECT_EQ(request.path, "/files/a.jpg");
  // An empty query shows that the token did not travel in the address.
  EXPECT_EQ(request.rawQuery, "");
  EXPECT_FALSE(rig.logMentionsToken());
}

TEST(UserAvatarPhoto, AFailedOrUnreadablePhotoLeavesTheInitialsAndOneLogLine) {
  struct Case {
    const char* what;
    LoopbackReply reply;
  };
  // The first case fails at the HTTP status; the second arrives as a good reply with an image type
  // and fails only in decoding.
  for (const Case& c : {Case{"server error", LoopbackReply::json(500, R"({"message":"down"})")},
                        Case{"not an image", photoReply("these bytes are no picture")}}) {
    SCOPED_TRACE(c.what);
    // A new rig for each case, so a log line or request of the previous case cannot satisfy the
    // waits.
    AvatarRig rig;
    rig.h.server.on("GET", "/files/a.jpg", c.reply);
    app::UserAvatar& avatar = rig.open();
    ASSERT_TRUE(rig.h.server.waitForRequests(1));
    // A missing photo looks the same before and after a failure, so the log line serves as the
    // sign that the load has ended.
    ASSERT_TRUE(rig.waitFor([&] {
      for (const std::string& line : rig.log)
        if (line.find("avatar: ") != std::string::npos) return true;
      return false;
    }));
    EXPECT_FALSE(avatar.photo());
    EXPECT_EQ(std::string(avatar.get_text()), "AB");
    EXPECT_TRUE(rig.shows("user-avatar"));
    EXPECT_FALSE(rig.logMentionsToken());
  }
}

// A face drawn again in the same session (a list made anew) shows the photo it fetched
// before, without asking for it again.
TEST(UserAvatarPhoto, AFaceDrawnAgainShowsItsPhotoWithoutAskingAgain) {
  AvatarRig rig;
  rig.h.server.on("GET", "/files/a.jpg", photoReply(jpegPhoto()));
  app::UserAvatar& first = rig.open();
  // The first photo must be complete before the second avatar is made; otherwise the test could
  // not tell a kept photo from a shared request still under way.
  ASSERT_TRUE(rig.waitFor([&] { return static_cast<bool>(first.photo()); }));
  app::UserAvatar& again = rig.open();
  ASSERT_TRUE(rig.waitFor([&] { return static_cast<bool>(again.photo()); }));
  EXPECT_EQ(rig.h.server.countOf("GET", "/files/a.jpg"), 1u);
}

}  // namespace
