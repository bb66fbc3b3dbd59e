// The installation wizard's frame and its device and SIM stages under Xvfb against a
// loopback server that plays the installation endpoints: resuming by status, a failed
// load that never creates, the device stage's checks and profiles, and the SIM stage's
// requests.
#include <gtest/gtest.h>

#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/radiobutton.h>

#include "app/devices/wizard_rig.h"
#include "data/gps/gps_providers.h"

namespace {

using namespace devicetest;

}  // namespace

TEST(InstallationWizard, ResumesAtTheStageOfItsStatus) {
  for (const auto& [status, stage] : std::vector<std::pair<std::string, int>>{{"failed", 5},
                                                                              {"recovered", 5},
                                                                              {"active", 6},
                                                                              {"server_configured", 4},
                                                                              {"sim_entered", 2},
                                                                              {"Active", 1},
                                                                              {"lost", 1}}) {
    SCOPED_TRACE(status);
    WizardRig rig;
    rig.h.server.on("GET", std::string(kInstallations) + "/i1",
                    LoopbackReply::json(200, detailOf(installationOf("i1", status))));
    rig.open("i1");
    EXPECT_TRUE(rig.atStage(stage));
    if (stage == 1) EXPECT_EQ(rig.text("wizard-name"), "Pompe 1");
  }
}

TEST(InstallationWizard, AFailedLoadShowsNoStageAndNeverCreates) {
  WizardRig rig;
  rig.h.server.on(
      "GET", std::string(kInstallations) + "/i1",
      testsupport::LoopbackServer::sequence(
          {LoopbackReply::json(500, "{}"), LoopbackReply::json(200, detailOf(installationOf("i1", "draft")))}));
  rig.open("i1");
  ASSERT_TRUE(rig.waitShown("wizard-failed"));
  EXPECT_FALSE(rig.shows("wizard-stage-bar"));
  EXPECT_FALSE(rig.shows("wizard-next"));
  ASSERT_TRUE(rig.press("live-error-action"));
  EXPECT_TRUE(rig.atStage(1));
  EXPECT_EQ(rig.text("wizard-name"), "Pompe 1");
  EXPECT_TRUE(rig.writes().empty()) << "no POST ever";
}

TEST(InstallationWizard, DeviceStageChecksAndProfiles) {
  WizardRig rig;
  rig.open();
  ASSERT_TRUE(rig.atStage(1));
  EXPECT_FALSE(rig.shows("wizard-back"));
  ASSERT_TRUE(rig.press("wizard-next"));
  EXPECT_TRUE(rig.saysKey("wiProfileRequired")) << "before the name and the serial";
  rig.choose("p1");
  EXPECT_EQ(rig.text("wizard-name"), "Teltonika FMB920") << "an empty name takes the profile's label";
  auto* subtitle = rig.findAs<Gtk::Label>("wizard-profile-p1-subtitle");
  ASSERT_NE(subtitle, nullptr);
  EXPECT_EQ(std::string(subtitle->get_text()), "teltonika · port 5027");
  rig.type("wizard-name", "Malaxeur 3");
  rig.choose("p2");
  EXPECT_EQ(rig.text("wizard-name"), "Malaxeur 3") << "a typed name stays";
  ASSERT_TRUE(rig.press("wizard-next"));
  EXPECT_TRUE(rig.saysKey("wiSerialRequired"));
  rig.type("wizard-name", "  ");
  ASSERT_TRUE(rig.press("wizard-next"));
  EXPECT_TRUE(rig.saysKey("wiNameRequired"));
  rig.type("wizard-name", "Malaxeur 3");
  rig.type("wizard-serial", "8645");
  ASSERT_TRUE(rig.press("wizard-next"));
  EXPECT_TRUE(rig.atStage(2));
  ASSERT_TRUE(rig.press("wizard-back"));
  EXPECT_TRUE(rig.atStage(1));
  EXPECT_TRUE(rig.writes().empty());

  WizardRig locked(true);
  locked.open();
  EXPECT_TRUE(locked.waitShown("role-locked")) << "a 403 on the profiles shows the role lock";
}

// The number's live line keeps one line's room whatever it says, so the fields under it do
// not move while the number is typed or cleared.
TEST(InstallationWizard, TheSimLineKeepsItsRoomWhileTheNumberIsTyped) {
  WizardRig rig;
  rig.open();
  rig.choose("p1");
  rig.type("wizard-serial", "8645");
  ASSERT_TRUE(rig.press("wizard-next"));
  ASSERT_TRUE(rig.atStage(2));
  auto* preview = rig.findAs<Gtk::Label>("wizard-sim-preview");
  ASSERT_NE(preview, nullptr);
  const auto room = [&](const char* typed) {
    rig.type("wizard-phone", typed);
    int least = 0;
    int natural = 0;
    preview->get_preferred_height_for_width(360, least, natural);
    return std::pair(preview->get_visible(), least);
  };
  const auto empty = room("");
  EXPECT_TRUE(empty.first);
  EXPECT_GT(empty.second, 0);
  for (const char* typed : {"0", "0661 23", "0661 23 45 67", ""}) EXPECT_EQ(room(typed), empty) << typed;
}

TEST(InstallationWizard, SimStageOfANewInstallation) {
  WizardRig rig;
  int patches = 0;
  rig.h.server.on("POST", kInstallations,
                  LoopbackReply::json(201, R"({"installation": {"id": "n1", "status": "draft"}})"));
  rig.h.server.on("PATCH", std::string(kInstallations) + "/n1", [&](const RecordedRequest&) {
    return ++patches == 1 ? LoopbackReply::json(500, R"({"message": "Try again later"})")
                          : LoopbackReply::json(200, R"({"installation": {"id": "n1", "status": "sim_entered"}})");
  });
  rig.open();
  rig.choose("p1");
  rig.type("wizard-serial", " 8645 ");
  ASSERT_TRUE(rig.press("wizard-next"));
  ASSERT_TRUE(rig.atStage(2));
  rig.type("wizard-phone", "0661 23");
  auto* preview = rig.findAs<Gtk::Label>("wizard-sim-preview");
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(std::string(preview->get_text()), app::tr("wiSimInvalid", "en"));
  ASSERT_TRUE(rig.press("wizard-next"));
  EXPECT_TRUE(rig.saysKey("wiPhoneInvalid"));
  EXPECT_TRUE(rig.writes().empty()) << "nothing is sent";
  rig.type("wizard-phone", "0661 23 45 67");
  EXPECT_EQ(std::string(preview->get_text()), app::tr("wiSimPreview", "en") + ": +213661234567");
  Gtk::ComboBoxText* vehicles = nullptr;
  ASSERT_TRUE(rig.waitFor([&] {
    vehicles = rig.findAs<Gtk::ComboBoxText>("wizard-vehicle-combo");
    return vehicles && vehicles->set_active_id("v2");  // once the vehicles are in
  }));
  ASSERT_TRUE(rig.press("wizard-next"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.shows("wizard-error"); }));
  EXPECT_EQ(std::string(rig.findAs<Gtk::Label>("wizard-error")->get_text()), "Try again later");
  EXPECT_EQ(rig.wizard->stage(), 2);
  ASSERT_TRUE(rig.wizard->installation());
  EXPECT_EQ(rig.wizard->installation()->id, "n1") << "the created one is kept";
  ASSERT_TRUE(rig.press("wizard-next"));
  EXPECT_TRUE(rig.atStage(3));
  const auto writes = rig.writes();
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0],
            "POST /api/v1/gps/installations "
            R"({"orgId":"o1","profileId":"p1","deviceName":"Teltonika FMB920","serialNumber":"8645",)"
            R"("simPhoneNumber":"+213661234567","vehicleId":"v2","originalServerHost":"factory.example",)"
            R"("originalServerPort":21100})");
  EXPECT_EQ(writes[1], R"(PATCH /api/v1/gps/installations/n1 {"status":"sim_entered"})");
  EXPECT_EQ(writes[2],
            "PATCH /api/v1/gps/installations/n1 "
            R"({"deviceName":"Teltonika FMB920","simPhoneNumber":"+213661234567","simOperator":"","simIccid":"",)"
            R"("simImei":"","vehicleId":"v2","status":"sim_entered"})")
      << "the next try updates the one created, still a draft";
}

TEST(InstallationWizard, SimStageOfAnExistingInstallation) {
  for (const std::string status : {"draft", "sim_entered"}) {
    SCOPED_TRACE(status);
    WizardRig rig;
    const Json held = installationOf("i1", status, {{"vehicleId", "v1"}, {"simPhoneNumber", "+213661234567"}});
    rig.h.server.on("GET", std::string(kInstallations) + "/i1", LoopbackReply::json(200, detailOf(held)));
    rig.h.server.on("PATCH", std::string(kInstallations) + "/i1",
                    LoopbackReply::json(200, Json{{"installation", installationOf("i1", "sim_entered")}}.dump()));
    rig.open("i1");
    if (status == "draft") {
      ASSERT_TRUE(rig.atStage(1));
      // The serial and the profile are the installation's: shown, not asked.
      EXPECT_TRUE(rig.shows("wizard-device-locked"));
      EXPECT_FALSE(rig.findAs<Gtk::Entry>("wizard-serial-entry")->is_sensitive());
      EXPECT_FALSE(rig.shows("wizard-scan"));
      ASSERT_TRUE(rig.press("wizard-next"));
    }
    ASSERT_TRUE(rig.atStage(2));
    Gtk::ComboBoxText* vehicles = nullptr;
    ASSERT_TRUE(rig.waitFor([&] {
      vehicles = rig.findAs<Gtk::ComboBoxText>("wizard-vehicle-combo");
      return vehicles && vehicles->get_active_id() == "v1";
    }));
    EXPECT_FALSE(vehicles->set_active_id("")) << "a held vehicle is not offered to be dropped";
    rig.type("wizard-operator", " Mobilis ");
    ASSERT_TRUE(rig.press("wizard-next"));
    EXPECT_TRUE(rig.atStage(3));
    const auto writes = rig.writes();
    ASSERT_EQ(writes.size(), 1u);
    const std::string tail = status == "draft" ? R"(,"status":"sim_entered"})" : "}";
    EXPECT_EQ(writes[0],
              "PATCH /api/v1/gps/installations/i1 "
              R"({"deviceName":"Pompe 1","simPhoneNumber":"+213661234567","simOperator":"Mobilis",)"
              R"("simIccid":"","simImei":"","vehicleId":"v1")" +
                  tail);
  }
}

TEST(InstallationWizard, WithoutTheRightToManage) {
  WizardRig rig(false, {"gps.devices.read"});
  rig.open();
  EXPECT_TRUE(rig.waitShown("wizard-locked"));
  EXPECT_FALSE(rig.shows("wizard-stage-bar"));
  EXPECT_FALSE(rig.shows("wizard-next"));
}

TEST(InstallationWizard, VerifyWaitsForActiveAndDoneLeaves) {
  WizardRig rig;
  rig.h.server.on("GET", std::string(kInstallations) + "/i1",
                  LoopbackReply::json(200, detailOf(installationOf("i1", "failed"))));
  rig.router->push("/more/installations/i1");
  rig.open("i1");
  ASSERT_TRUE(rig.atStage(5));
  ASSERT_TRUE(rig.press("wizard-next"));
  ui_test::pumpPending();
  EXPECT_EQ(rig.wizard->stage(), 5) << "Next on 5 waits for the installation to be active";

  WizardRig done;
  done.h.server.on("GET", std::string(kInstallations) + "/i2",
                   LoopbackReply::json(200, detailOf(installationOf("i2", "active"))));
  done.router->push("/more/installations/i2");
  done.open("i2");
  ASSERT_TRUE(done.atStage(6));
  EXPECT_EQ(std::string(done.findAs<Gtk::Label>("wizard-next-label")->get_text()), app::tr("wiDone", "en"));
  ASSERT_TRUE(done.press("wizard-next"));
  EXPECT_TRUE(done.waitFor([&] { return done.router->location().path() == "/more/installations"; }));
}
