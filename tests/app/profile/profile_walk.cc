// The user's own pages walked as a user would, in the real application against a running
// backend such as the demonstration's (scripts/demo.sh):
//   profile_walk --api=http://127.0.0.1:PORT --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]
// From the more tab it opens the profile page, saves the details, tries a short new
// password and then a good one, sets up the second factor with the code 123456, signs
// another device out; then the notification settings (one event off and saved, then the
// other organisation's own), the application settings (local-first off, French) and the
// offline page's retry. Each step saves DIR/NN-name.png and prints one line; exits 1 when
// a step did not come.
#include <engine/plugin_channels.h>
#include <gtkmm.h>
#include <router/router.h>
#include <ui/find_widget.h>
#include <ui/text_field.h>

#include <iostream>
#include <string>

#include "app/support/app_walk.h"
#include "base/i18n/tr.h"
#include "data/orgs/org_providers.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"

namespace {

using namespace std::chrono_literals;

class ProfileWalk : public demo::AppWalk {
 public:
  using AppWalk::AppWalk;

  bool step(const std::string& name, bool ok) {
    std::cout << (ok ? "ok   " : "FAIL ") << name << std::endl;
    shot(name);
    if (!ok) ++failures;
    return ok;
  }
  bool until(const std::function<bool()>& done) { return ui_test::pumpUntil(done, 8s); }
  bool switchTo(const std::string& name, bool on) {
    auto* control = shown<Gtk::Switch>(name);
    if (!control) return false;
    control->set_active(on);
    return true;
  }
  // Scrolls the list of that name to its end, for the cards below the fold.
  void scrollToEnd(const std::string& name) {
    if (auto* list = shown<Gtk::ScrolledWindow>(name)) {
      auto adjustment = list->get_vadjustment();
      adjustment->set_value(adjustment->get_upper());
    }
  }
  Gtk::Widget& root() { return root_; }
  int failures = 0;
};

}  // namespace

int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = demo::optionOf(options.rest, "--api=", "");
  const std::string email = demo::optionOf(options.rest, "--email=", "dispatch@demo.test");
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: profile_walk --api=URL --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]\n";
    return 2;
  }
  demo::WalkSession session("org.tolbrenn.ProfileWalk", TOLBRENN_TEST_BUNDLE_DATA,
                            api, options.language, options.shots, 1000, 900);
  app::RuruzIdiApp& root = session.root;
  ProfileWalk walk(session, options.shots);
  if (!walk.signIn(email)) return 1;
  walk.shot("signed-in");
  if (!walk.press("tab-more") || !walk.waitPath("/more")) {
    std::cerr << "FAIL the more tab did not open: " << walk.path() << "\n";
    return 1;
  }

  // The profile page from the more tab's profile card.
  walk.step("profile-opened", walk.press("more-profile") && walk.waitPath("/more/profile"));
  walk.step("details-filled", walk.until([&] {
    auto* address = walk.shown<fw::ui::TextField>("my-address");
    return address && !address->text().empty();
  }));
  walk.typeInto("my-emergencyName", "Amina Haddad");
  walk.press("my-info-save");
  walk.step("details-saved", walk.until([&] {
    auto* save = walk.shown<Gtk::Button>("my-info-save");
    return save && save->is_sensitive();
  }));
  walk.press("pf-password");
  walk.typeInto("pf-pw-current", "demo-password");
  walk.typeInto("pf-pw-new", "short-pw-11");
  walk.typeInto("pf-pw-confirm", "short-pw-11");
  walk.press("pf-pw-save");
  walk.step("password-too-short", !walk.label("pf-pw-error").empty());
  walk.typeInto("pf-pw-new", "ready mix at dawn");
  walk.typeInto("pf-pw-confirm", "ready mix at dawn");
  walk.step("password-changed", walk.press("pf-pw-save"));
  walk.until([&] { return walk.shown<Gtk::Button>("pf-totp-action") && walk.shown<Gtk::Button>("pf-totp-action")->is_sensitive(); });
  walk.press("pf-totp-action");
  walk.step("mfa-setup", walk.until([&] { return walk.shown<Gtk::Label>("pf-mfa-secret") != nullptr; }));
  walk.typeInto("pf-mfa-code", "123456");
  walk.press("pf-mfa-setup-enable");
  walk.scrollToEnd("profile-security-list");
  walk.step("mfa-enabled",
            walk.until([&] { return walk.label("pf-totp-state") == app::tr("pfMfaOn", options.language); }));
  walk.step("device-signed-out", walk.press("pf-session-s-phone-revoke") &&
                                     walk.until([&] { return walk.shown<Gtk::Widget>("pf-session-s-phone") == nullptr; }));
  walk.press("profile-security-bar-back");
  walk.waitPath("/more");

  // Notification settings: one event off and saved, then the other organisation's own.
  walk.step("notifications-opened", walk.press("more-row-/more/notif-settings") && walk.waitPath("/more/notif-settings") &&
                                        walk.until([&] { return walk.shown<Gtk::Switch>("nt-event-geofence.exit-switch"); }));
  walk.switchTo("nt-event-geofence.exit-switch", false);
  walk.step("notifications-saved", walk.press("nt-save"));
  session.container.read(app::selectedOrgProvider.notifier())->set(std::string("o-demo-driving"));
  walk.step("other-organisation",
            walk.until([&] {
              auto* offline = walk.shown<Gtk::Switch>("nt-event-vehicle.device_offline-switch");
              auto* exit = walk.shown<Gtk::Switch>("nt-event-geofence.exit-switch");
              return offline && exit && !offline->get_active() && exit->get_active();
            }));
  session.container.read(app::selectedOrgProvider.notifier())->set(std::string("o-demo"));
  walk.step("first-organisation-again", walk.until([&] {
    auto* exit = walk.shown<Gtk::Switch>("nt-event-geofence.exit-switch");
    return exit && !exit->get_active();
  }));
  walk.press("notification-settings-bar-back");
  walk.waitPath("/more");

  // Application settings: local-first off, the language French.
  walk.step("settings-opened", walk.press("more-row-/more/settings") && walk.waitPath("/more/settings"));
  walk.switchTo("local-first-switch", false);
  walk.press("st-lang-fr");
  walk.step("settings-french",
            walk.until([&] { return walk.label("app-settings-bar-title") == "Réglages de l’application"; }));
  walk.press("app-settings-bar-back");
  walk.waitPath("/more");

  // The offline page and its retry, which closes it once the server answers.
  root.router().push("/more/offline");
  walk.step("offline-opened", walk.waitPath("/more/offline"));
  walk.press("off-retry");
  walk.step("offline-retried", walk.waitPath("/more"));
  std::cout << walk.failures << " steps failed\n";
  return walk.failures == 0 ? 0 : 1;
}
