/*
 * Mounts one screen at a time in a real GTK window and turns the default main loop by hand, so
 * that a test sees laid-out widgets and arrived answers with no application running. The
 * constructor queues the clock and language overrides, show() and close() swap the screen, and the
 * entry checks measure only after the loop has settled. Teardown goes from the outside in:
 * direction, screen, container, then the members.
 */
#include "app/auth/screen_harness.h"

#include <gtest/gtest.h>
#include <state/state.h>

#include "features/auth/sign_in_timers_provider.h"
#include "base/i18n/initial_language_provider.h"
#include "base/i18n/locale_provider.h"

namespace authtest {

ScreenHarness::ScreenHarness(std::string language, std::string initialLocation) : router_(initialLocation) {
  extraOverrides.push_back(app::signInTimersProvider.overrideWithValue(clock.timers()));
  extraOverrides.push_back(app::initialLanguageProvider.overrideWithValue(std::optional<std::string>(language)));
  window_.set_default_size(480, 900);
  window_.add(host_);
}

ScreenHarness::~ScreenHarness() {
  // The follower was built over the container, so it goes first. The default direction belongs to
  // the whole process: left at right to left, it would mirror the tests that run next.
  if (direction_) {
    direction_.reset();
    Gtk::Widget::set_default_direction(Gtk::TEXT_DIR_LTR);
  }
  close();
  // Before the clock goes: nothing may start a timer on it afterwards.
  dropContainer();
}

void ScreenHarness::show(std::unique_ptr<Gtk::Widget> widget) {
  close();
  screen_ = std::move(widget);
  // As the router's view does: the page is shown, its children are its own business.
  host_.setContent(*screen_);
  host_.show();
  window_.show();
  until([this] { return screen_ && screen_->get_mapped(); });
  settle();
}

void ScreenHarness::close() {
  if (!screen_) return;
  host_.remove();
  screen_.reset();
  settle();
}

void ScreenHarness::setLanguage(const std::string& code) {
  container().read(app::localeProvider.notifier())->set(code);
  settle();
}

ScreenHarness::EntryPlace ScreenHarness::placeOf(const std::string& entryName) {
  auto& entry = find<Gtk::Entry>(entryName);
  settle();
  // A change of the screen's content is laid out on the next frame: here, at once.
  window_.check_resize();
  int x = -1;
  int y = -1;
  entry.translate_coordinates(window_, 0, 0, x, y);
  int textX = 0;
  int textY = 0;
  entry.get_layout_offsets(textX, textY);
  return {entry.get_direction(), x, x + textX};
}

void ScreenHarness::expectStaysLeftToRight(const std::string& entryName, const std::function<bool()>& refuse) {
  const EntryPlace before = placeOf(entryName);
  EXPECT_EQ(before.direction, Gtk::TEXT_DIR_LTR);
  // An entry 300 pixels wide passes when its text starts less than 150 pixels from its left edge.
  EXPECT_LT(before.textX - before.x, find(entryName).get_allocated_width() / 2) << "the text starts on the left";
  ASSERT_TRUE(refuse()) << "no refusal shown";
  const EntryPlace refused = placeOf(entryName);
  const std::string language = container().read(app::localeProvider);
  // From Arabic it turns to English, from anything else to Arabic, so the change crosses between
  // the two directions. The layout itself turns only if the test called followDirection().
  setLanguage(language == "ar" ? "en" : "ar");
  const EntryPlace turned = placeOf(entryName);
  for (const EntryPlace& after : {refused, turned}) {
    EXPECT_EQ(after.direction, Gtk::TEXT_DIR_LTR);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.textX, before.textX);
  }
}

void ScreenHarness::settle() {
  // FALSE means never block: the loop ends at the first turn with nothing to dispatch. The cap of
  // 50 stops a source that keeps re-arming itself from hanging the test.
  for (int i = 0; i < 50 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

std::string ScreenHarness::lastBody(const std::string& method, const std::string& path) const {
  std::string body = "<none>";
  for (const auto& request : server.requests())
    if (request.method == method && request.path == "/api/v1" + path) body = request.body;
  return body;
}

std::string meAnswer(const std::string& memberships) {
  return R"({"user":{"id":"u-7","email":"sam@tolbrenn.dz"},"memberships":)" + memberships + "}";
}

std::string membership(const std::string& orgId, const std::string& name, const std::string& role,
                       const std::string& permissions) {
  // The values are pasted in unescaped, so a quote in a name would break the JSON; permissions
  // must already be a JSON array.
  return R"({"orgId":")" + orgId + R"(","role":")" + role + R"(","organization":{"id":")" + orgId + R"(","name":")" +
         name + R"(","timezone":"Africa/Algiers"},"permissions":)" + permissions + "}";
}

}  // namespace authtest
