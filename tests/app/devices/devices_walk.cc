// The trackers walked as a user would, in the real application against a running backend
// such as the demonstration's (scripts/demo.sh):
//   devices_walk --api=http://127.0.0.1:PORT --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]
// It signs in, opens the trackers from the more tab's tile, filters them by status,
// searches an identifier, adds a tracker (refused first with a three-character identifier
// and with letters in the tracking-server id), mounts it on a vehicle from the picker and
// sees its card link to that vehicle, unmounts it and sees the history; then opens the
// installations from their tile, follows a failed one's "Fix" and "Resume", sees a
// vehicle's tracker card offer the fix, and reads a serial from a photo of a label on the
// scan screen. Each step saves DIR/NN-name.png and prints one line. Exits 1 when a step
// fails.
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <async/spawn.h>
#include <engine/plugin_channels.h>
#include <gdkmm/pixbuf.h>
#include <gtkmm.h>
#include <router/router.h>
#include <gtkmm/radiobutton.h>
#include <ui/chip.h>
#include <ui/find_widget.h>

#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/support/app_walk.h"
#include "base/i18n/tr.h"
#include "features/devices/scan_screen.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"

namespace {

using namespace std::chrono_literals;

using demo::collect;

class Walk : public demo::AppWalk {
 public:
  using AppWalk::AppWalk;

  // A field that never appears is passed over without a word here; the failure shows in the next
  // checked step, which finds its expected message missing.
  void type(const std::string& field, const std::string& text) {
    if (auto* entry = wait<Gtk::Entry>(field + "-entry")) entry->set_text(text);
  }
  // Counts mapped buttons whose name starts with the prefix. The button test is needed because
  // labels inside a card, such as device-card-summary, share the prefix and would otherwise be
  // counted with it.
  int count(const std::string& prefix) {
    int n = 0;
    collect(root_, [&](Gtk::Widget& widget) {
      n += widget.get_mapped() && widget.get_name().raw().rfind(prefix, 0) == 0 && dynamic_cast<Gtk::Button*>(&widget);
    });
    return n;
  }

};

// A photo of a tracker's label: its serial as a Code 128 bar code on a white sticker.
std::string labelPhoto(const std::string& folder) {
  ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::Code128);
  writer.setMargin(20);
  const ZXing::BitMatrix bars = writer.encode(std::string("8645-1200-0099-001"), 700, 180);
  // The 700 by 180 code is centred on the 900 by 400 picture: (900 - 700) / 2 gives the 100 added
  // to x and (400 - 180) / 2 the 110 added to y in the loop below.
  auto picture = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, 900, 400);
  picture->fill(0xE7E5E4FF);
  for (int y = 0; y < bars.height(); ++y)
    for (int x = 0; x < bars.width(); ++x) {
      // Rows are stepped by the rowstride and not by width * 3, since a pixbuf may pad its rows.
      // Without alpha a pixel is three bytes, and a set bit in the matrix is a dark bar.
      guint8* p = picture->get_pixels() + (y + 110) * picture->get_rowstride() + (x + 100) * 3;
      p[0] = p[1] = p[2] = bars.get(x, y) ? 20 : 250;
    }
  const std::string path = folder + "/label.png";
  picture->save(path, "png");
  return path;
}

// The task is taken by value so that the coroutine's own frame keeps it alive after the caller has
// moved on. `out` is only a pointer: what it names must outlive the scan.
fw::Task<void> keepScanned(fw::Task<std::optional<std::string>> scanning, std::optional<std::string>* out) {
  *out = co_await std::move(scanning);
}

// Starts from the more tab each time, whatever page is open, because the tile must be on screen to
// be pressed. The result is true only once the tile's own route is reached.
bool openTile(Walk& walk, app::RuruzIdiApp& root, const std::string& route) {
  root.router().go("/more");
  if (!walk.waitPath("/more")) return false;
  return walk.press("more-tile-" + route) && walk.waitPath(route);
}

}  // namespace

int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = demo::optionOf(options.rest, "--api=", "");
  const std::string email = demo::optionOf(options.rest, "--email=", "admin@demo.test");
  // A usage error exits with 2, which sets it apart from the 1 of a failed sign-in or a failed
  // step.
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: devices_walk --api=URL --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]\n";
    return 2;
  }
  const std::string language = options.language;
  demo::WalkSession session("org.tolbrenn.DevicesWalk", TOLBRENN_TEST_BUNDLE_DATA,
                            api, language, options.shots, 1100, 900);
  app::RuruzIdiApp& root = session.root;
  engine::Messenger& messenger = session.messenger;
  const std::string label = labelPhoto(options.shots);
  // Answers the file chooser with the label's picture, so choosing a file needs no dialogue.
  // "openFiles" expects a list and gets an array of one path; other methods get the path itself.
  messenger.setMethodHandler(engine::channels::kFileChooser,
                             [label](const std::string& method, const nlohmann::json&, engine::MethodReply reply) {
                               if (method == "openFiles")
                                 reply.success(nlohmann::json::array({label}));
                               else
                                 reply.success(label);
                             });
  Walk walk(session, options.shots);

  // Every later step needs a session, so a failed sign-in ends the walk at once instead of being
  // counted like the others.
  if (!walk.signIn(email)) return 1;
  // The condition is never true, so this simply lets the main loop run for two seconds.
  ui_test::pumpUntil([] { return false; }, 2s);

  // The inventory.
  walk.step(openTile(walk, root, "/more/devices"), "the more tab's tile opens the trackers");
  // The counts and ids from here on are those of the backend's starting data. The walk adds a
  // tracker and an installation and removes neither, so a second run against the same data would
  // already fail here with 15 trackers.
  walk.step(ui_test::pumpUntil([&] { return walk.count("device-card-") == 14; }, 10s), "14 trackers");
  walk.shot("devices");
  walk.press("devices-status-retired");
  walk.step(ui_test::pumpUntil([&] { return walk.count("device-card-") == 2; }, 10s), "2 retired trackers");
  walk.shot("retired");
  // The status filter is lifted first; left on "retired" it would narrow the search as well, and
  // the 5 matches expected below cover all statuses.
  walk.press("devices-status-all");
  auto* search = walk.wait<Gtk::Entry>("devices-search");
  if (search) {
    search->set_text("Traceur 1");
    search->activate();
  }
  walk.step(ui_test::pumpUntil([&] { return walk.count("device-card-") == 5; }, 10s), "the search finds 5");
  walk.shot("search");
  if (search) {
    search->set_text("");
    search->activate();
  }

  walk.press("devices-add");
  walk.step(walk.wait("device-save") != nullptr, "the create sheet");
  walk.type("device-identifier", "abc");
  walk.press("device-save");
  walk.step(walk.says(app::tr("devicesIdentifierReq", language)), "three characters are refused");
  walk.shot("identifier-refused");
  walk.type("device-identifier", "864512009900 1");
  walk.type("device-name", "Traceur démo");
  walk.type("device-traccar", "12ab");
  walk.press("device-save");
  walk.step(walk.says(app::tr("devicesTraccarIdReq", language)), "letters in the tracking-server id are refused");
  walk.shot("traccar-refused");
  // Only the refused field is typed again: the sheet has kept the identifier and the name from
  // before the refusal.
  walk.type("device-traccar", "415");
  walk.type("device-sim", "0661 23 45 99");
  walk.press("device-save");
  walk.step(walk.says(app::tr("devicesSaved", language)), "the tracker is saved");
  walk.step(ui_test::pumpUntil([&] { return walk.count("device-card-") == 15; }, 10s), "and listed");
  walk.shot("saved");

  // trk-15 is the id the backend gives the tracker just created, the one after its first 14.
  walk.step(walk.press("device-card-trk-15"), "its card opens the sheet");
  walk.step(walk.press("device-sheet-mount"), "mount");
  walk.step(walk.wait("device-pick-v2") != nullptr, "the vehicle picker");
  walk.shot("picker");
  walk.press("device-pick-v2");
  walk.step(walk.says(app::tr("devicesMounted", language)), "mounted");
  walk.step(walk.wait("device-history-trk-15-m10") != nullptr, "the history holds the mount");
  walk.shot("mounted-sheet");
  walk.press("ops-sheet-close");
  auto* card = walk.wait("device-card-trk-15");
  // The search is limited to this card, because a link to the same vehicle elsewhere in the window
  // would satisfy it wrongly.
  walk.step(card && ui_test::pumpUntil([&] { return walk.shown("truck-link-v2", card) != nullptr; }, 10s),
            "the card links to the vehicle");
  walk.shot("card-link");
  walk.press("device-card-trk-15");
  walk.step(walk.press("device-sheet-unmount"), "unmount");
  walk.step(walk.says(app::tr("devicesUnmounted", language)), "unmounted");
  walk.step(ui_test::pumpUntil([&] { return walk.shown("device-sheet-mount") != nullptr; }, 10s), "mountable again");
  walk.shot("unmounted-history");
  walk.press("ops-sheet-close");

  // The installations.
  walk.step(openTile(walk, root, "/more/installations"), "the more tab's tile opens the installations");
  walk.step(walk.wait("installation-card-inst-3") != nullptr, "the installations list");
  walk.shot("installations");
  auto* failed = walk.wait("installation-card-inst-3");
  walk.step(failed && walk.press("installation-fix", failed) && walk.waitPath("/more/installations/inst-3/fix"),
            "a failed one's fix");
  walk.shot("fix-route");
  root.router().go("/more/installations");
  // The card is looked up again because the list was left for another route in between, and the
  // widget found earlier may have been destroyed with its page.
  failed = walk.wait("installation-card-inst-3");
  walk.step(failed && walk.press("installation-resume", failed) && walk.waitPath("/more/installations/inst-3"),
            "a failed one's resume");
  root.router().go("/more/installations");
  auto* draft = walk.wait("installation-card-inst-1");
  walk.step(draft && walk.shown("installation-fix", draft) == nullptr, "a draft offers no fix");
  walk.step(walk.press("installations-new") && walk.waitPath("/more/installations/new"), "the plus opens a new one");

  // A new installation: the serial scanned from the label's photo, a profile, the SIM in
  // national form.
  walk.step(walk.wait("wizard-stage-bar") != nullptr, "the wizard's first stage");
  walk.press("wizard-scan");
  walk.step(walk.press("camera-files-choose") && walk.press("scan-use"), "the serial scanned from the label");
  // The label holds 8645-1200-0099-001, and the field must end up with 864512000099001: the
  // hyphens are dropped between the scan and the entry.
  walk.step(ui_test::pumpUntil(
                [&] {
                  auto* serial = walk.shown<Gtk::Entry>("wizard-serial-entry");
                  return serial && serial->get_text() == "864512000099001";
                },
                10s),
            "the wizard's serial holds the cleaned value");
  if (auto* profile = walk.wait<Gtk::RadioButton>("wizard-profile-prof-2")) profile->set_active(true);
  walk.shot("wizard-device");
  walk.press("wizard-next");
  walk.type("wizard-phone", "0661 23 45 98");
  // The national form loses its leading 0 and its spaces and gains the country code: 0661 23 45 98
  // becomes +213661234598. The preview is searched for the number, not compared with it, so other
  // words may surround it.
  walk.step(ui_test::pumpUntil(
                [&] {
                  auto* preview = walk.shown<Gtk::Label>("wizard-sim-preview");
                  return preview && preview->get_text().raw().find("+213661234598") != std::string::npos;
                },
                10s),
            "the SIM previewed in international form");
  walk.shot("wizard-sim");
  walk.press("wizard-next");
  walk.step(walk.wait("wizard-stage-3") != nullptr, "saved, the wizard moves on");
  walk.shot("wizard-created");

  // The two commands: prepared, copied, the tracker's answer typed and recorded.
  const auto answer = [&](const std::string& text) {
    // The answer goes into a multi-line text view, which keeps its text in a buffer, so type(),
    // made for entries, cannot fill it.
    if (auto* reply = walk.wait<Gtk::TextView>("wizard-reply")) reply->get_buffer()->set_text(text);
  };
  // Both commands go through the same steps and differ only in the stage and the tracker's answer.
  // The first answer repeats the serial scanned above as its IMEI.
  for (const auto& [stage, reply] : std::vector<std::pair<std::string, std::string>>{
           {"wizard-stage-3", "GPRS:ON APN:internet IMEI:864512000099001"},
           {"wizard-stage-4", "SERVER OK track.tolbrenn.example"}}) {
    walk.step(walk.wait(stage) != nullptr, stage);
    walk.press("wizard-prepare");
    walk.step(walk.wait("wizard-sms-body") != nullptr, "the SMS text is shown");
    walk.press("wizard-open-sms");
    walk.step(walk.says(app::tr("wiCopied", language)), "on the desktop the text is copied");
    // Waits for the record button to become usable before the answer is typed. The result is not
    // checked here; a button that stays disabled shows up in the "wizard-parsed" step.
    ui_test::pumpUntil([&] {
      auto* record = walk.shown<Gtk::Button>("wizard-record");
      return record && record->get_sensitive();
    }, 10s);
    answer(reply);
    walk.press("wizard-record");
    walk.step(walk.wait("wizard-parsed") != nullptr, "the recorded answer is read");
    walk.shot(stage + "-recorded");
    walk.press("wizard-next");
  }
  // The first verification finds no position yet, the second finds the tracker.
  walk.step(walk.wait("wizard-stage-5") != nullptr, "the verification stage");
  // The same button is pressed twice with different outcomes expected, so the reason must be on
  // screen before the second press; it shows that the first verification has been answered.
  walk.press("wizard-verify");
  walk.step(walk.wait("wizard-reason") != nullptr, "no position yet");
  walk.shot("wizard-verify-no-position");
  walk.press("wizard-verify");
  walk.step(walk.wait("wizard-stage-6") != nullptr && walk.wait("wizard-audit-0") != nullptr,
            "verified, the end with its history");
  walk.shot("wizard-finished");
  walk.press("wizard-fix");
  walk.step(walk.wait("fix-diag-13") != nullptr && walk.wait("fix-ready") != nullptr, "the fix-connection screen");
  walk.shot("fix-connection");
  walk.press("fix-support");
  walk.step(walk.wait("fix-support-id") != nullptr, "the support references");
  walk.shot("fix-support");
  walk.press("close");
  root.router().go("/more/installations");
  // The installation made above is expected as inst-7, so this id too depends on how many the
  // backend started with.
  walk.step(walk.wait("installation-card-inst-7") != nullptr, "the new installation is listed");
  auto* resumed = walk.wait("installation-card-inst-6");
  walk.step(resumed && walk.press("installation-resume", resumed) && walk.wait("wizard-stage-2") != nullptr,
            "one left at the SIM stage resumes there");
  walk.shot("wizard-resumed");

  // A vehicle's tracker card offers the failed installation's fix.
  root.router().go("/vehicles/v3");
  walk.step(walk.wait("vehicle-installation-link") != nullptr, "the vehicle's tracker card links the installation");
  walk.shot("vehicle-tracker-card");
  walk.press("vehicle-installation-link");
  walk.step(walk.waitPath("/more/installations/inst-3/fix"), "and opens its fix");

  // The scan screen, as the wizard opens it.
  std::optional<std::string> scanned;
  // The scan is started without being awaited, since this function has to go on and press the
  // buttons that let it finish. `scanned` stays empty until then, which is what the wait further
  // down looks at.
  fw::spawn(keepScanned(app::scanTrackerCode(session.container, root.router()), &scanned), "walk: ");
  walk.step(walk.wait("scan-frame") != nullptr, "the scan screen");
  walk.shot("scan");
  walk.press("camera-files-choose");
  walk.step(walk.wait("scan-confirm-value") != nullptr, "the label's serial is read");
  walk.shot("scan-confirm");
  walk.press("scan-use");
  // An empty optional never equals a string, so a scan that was cancelled or never finished fails
  // the step instead of reading a missing value.
  walk.step(ui_test::pumpUntil([&] { return scanned.has_value(); }, 10s) && scanned == "864512000099001",
            "the cleaned serial comes back");
  std::cout << "scanned: " << scanned.value_or("<none>") << std::endl;
  std::cout << (walk.failures() ? "FAIL " : "ok   ") << walk.failures() << " steps failed\n";
  return walk.failures() ? 1 : 0;
}
