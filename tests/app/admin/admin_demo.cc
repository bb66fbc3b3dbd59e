// An administrator's afternoon on the real administration screens, over a scripted
// loopback organisation, in the dark theme, to look at by eye:
//   admin_demo [--lang=en|fr|ar] [--shots=DIR]
// It opens the new-people screen and approves an access request with two roles, then opens
// the users screen, invites a person by e-mail with a role and suspends a member, pressing
// the real buttons and filling the real fields. After each step it saves DIR/NN-step.png,
// and at the end prints every request the backend received. Exits 1 at the first step
// that does not come about.
#include <gtkmm.h>
#include <ui/dropdown.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "app/support/demo_start.h"
#include "features/admin/new_people_screen.h"
#include "features/admin/users_screen.h"
#include "admin_org_backend.h"
#include "components/locale_direction.h"
#include "base/i18n/tr.h"

namespace {

using demo::Options;

class Walk {
 public:
  Walk(admintest::AdminScreenRig& rig, Options options) : rig_(rig), options_(std::move(options)) {}

  // Saves the window as it stands once `done` holds; false (and a shot all the same)
  // when it did not.
  bool step(const std::string& name, bool done) {
    settle();
    const std::string number = (number_ < 10 ? "0" : "") + std::to_string(number_);
    ++number_;
    const std::string path = options_.shots + "/" + number + "-" + name + ".png";
    ui_test::savePng(rig_.window, path);
    std::cout << (done ? "ok   " : "FAIL ") << path << "\n";
    // A user reads a message while it lasts; the walk moves on faster than that, so the
    // next shot shows only what the next step says.
    rig_.host.snackBars().dismiss();
    return done;
  }

  bool typeInto(const std::string& name, const std::string& text) {
    auto* entry = rig_.findAs<Gtk::Entry>(name);
    if (!entry) return false;
    entry->grab_focus();
    entry->set_text(text);
    return true;
  }
  bool choose(const std::string& name, const std::string& value) {
    if (!rig_.waitShown(name)) return false;
    auto* dropdown = rig_.findAs<fw::ui::Dropdown>(name);
    if (!dropdown) return false;
    dropdown->setSelected(value);
    return true;
  }
  bool says(const std::string& key) { return rig_.waitMessage(app::tr(key, options_.language)); }

 private:
  // Lets the loads answer and the sheets finish sliding in before a shot.
  static void settle() { ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(600)); }

  admintest::AdminScreenRig& rig_;
  Options options_;
  int number_ = 1;
};

bool newPeople(admintest::AdminScreenRig& rig, Walk& walk) {
  rig.show(*Gtk::make_managed<app::NewPeopleScreen>(rig.container(), nullptr));
  if (!walk.step("new-people", rig.waitShown("access-request-r1"))) return false;
  if (!walk.step("review", rig.press("access-request-r1") && rig.waitShown("access-yes"))) return false;
  const bool roles = rig.press("access-yes") && rig.press("access-role-planner") && rig.press("access-role-driver");
  if (!walk.step("two-roles", roles)) return false;
  const bool asked = rig.press("access-approve-jobs") && rig.waitShown("access-approve");
  if (!walk.step("approve-asks", asked)) return false;
  if (!walk.step("approved", rig.press("access-approve") && walk.says("accessApproved"))) return false;
  // Nora was approved as a driver: the sheet that links her account to a driver follows.
  if (!walk.step("driver-link", rig.waitShown("driver-link-search"))) return false;
  rig.host.topModal()->close();
  return true;
}

bool users(admintest::AdminScreenRig& rig, Walk& walk) {
  rig.show(*Gtk::make_managed<app::UsersScreen>(rig.container(), nullptr));
  if (!walk.step("users-screen", rig.waitShown("users-tab-users"))) return false;
  if (!walk.step("invitations", rig.press("users-tab-invites") && rig.waitShown("invitation-i1"))) return false;
  const bool filled = rig.press("users-invite") && rig.waitShown("invite-email-entry") &&
                      walk.typeInto("invite-email-entry", "lina@x.dz") && walk.choose("invite-role", "planner");
  if (!walk.step("invite-filled", filled)) return false;
  if (!walk.step("invited", rig.press("invite-send") && walk.says("usersInviteSent"))) return false;
  if (!walk.step("members", rig.press("users-tab-users") && rig.waitShown("user-u2"))) return false;
  if (!walk.step("member-sheet", rig.press("user-u2") && rig.waitShown("member-status-suspended"))) return false;
  if (!walk.step("suspend-asks", rig.press("member-status-suspended") && rig.waitShown("confirm"))) return false;
  return walk.step("suspended", rig.press("confirm") && walk.says("usersStatusSaved"));
}

void printRequests(const testsupport::LoopbackServer& server) {
  std::cout << "\nRequests received:\n";
  for (const auto& r : server.requests()) {
    std::cout << r.method << " " << r.path << (r.rawQuery.empty() ? "" : "?" + r.rawQuery);
    if (!r.body.empty()) std::cout << "  " << r.body;
    std::cout << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  Options options = demo::parseOptions(argc, argv);
  if (options.shots.empty()) options.shots = ".";
  demo::Start start("org.tolbrenn.AdminDemo", TOLBRENN_TEST_BUNDLE_DATA);
  std::filesystem::create_directories(options.shots);

  bool done = false;
  {
    admintest::AdminScreenRig rig(admintest::administrator(), options.language);
    admintest::scriptOrganisation(rig.h.server);
    rig.width = 1366;
    rig.height = 820;
    rig.window.set_decorated(false);
    app::LocaleDirection direction(rig.container());
    Walk walk(rig, options);
    done = newPeople(rig, walk) && users(rig, walk);
    printRequests(rig.h.server);
  }
  return done ? 0 : 1;
}
