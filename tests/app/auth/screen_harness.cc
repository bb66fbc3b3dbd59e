#include "app/auth/screen_harness.h"

#include <state/state.h>

#include "auth/sign_in_timers_provider.h"
#include "core/i18n/locale_provider.h"
#include "core/startup/initial_language_provider.h"

namespace authtest {

ScreenHarness::ScreenHarness(std::string language, std::string initialLocation) : router_(initialLocation) {
  extraOverrides.push_back(app::signInTimersProvider.overrideWithValue(clock.timers()));
  extraOverrides.push_back(app::initialLanguageProvider.overrideWithValue(std::optional<std::string>(language)));
  window_.set_default_size(480, 900);
  window_.add(host_);
}

ScreenHarness::~ScreenHarness() {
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

void ScreenHarness::settle() {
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
  return R"({"orgId":")" + orgId + R"(","role":")" + role + R"(","organization":{"id":")" + orgId +
         R"(","name":")" + name + R"(","timezone":"Africa/Algiers"},"permissions":)" + permissions + "}";
}

}  // namespace authtest
