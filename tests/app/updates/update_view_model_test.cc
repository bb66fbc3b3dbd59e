/*
 * Builds update states by hand and checks what the update body, the settings tile and the megabyte
 * formatter make of them. Most cases start from stateWith, change a few fields, pass the state
 * with a language to updateBodyView or updateTileView, and compare the returned texts, buttons and
 * flags with literal values. The second argument of updateBodyView picks the form: false for the
 * banner, true for the mandatory one. No server or window is involved, so a failure points at the
 * mapping from state to view or at the translations.
 */
#include <gtest/gtest.h>

#include "features/updates/update_view_model.h"

namespace {

using app::UpdateAction;
using app::UpdateButton;
using app::UpdatePhase;

// Offers 1.4.0 (build 58) over the running 1.3.9 (build 57). The size is exactly 70 × 1,048,576
// bytes, so it prints as 70.0. The English notes carry blanks at both ends to show trimming, and
// there are no French ones, which forces the fallback language.
app::UpdateState stateWith(UpdatePhase phase, bool mandatory = false) {
  app::UpdateState s;
  s.phase = phase;
  app::VerifiedUpdate u;
  u.release.version = "1.4.0";
  u.release.versionCode = 58;
  u.release.sizeBytes = 73'400'320;
  u.release.notes = {{"en", "  Faster maps  "}, {"ar", "خرائط أسرع"}};
  u.mandatory = mandatory;
  s.update = u;
  s.currentVersion = "1.3.9";
  s.currentBuild = 57;
  return s;
}

TEST(UpdateViewModelTest, ButtonsByPhaseAndForm) {
  struct Case {
    UpdatePhase phase;
    std::vector<UpdateButton> banner;
    std::vector<UpdateButton> mandatory;
  };
  const UpdateButton later{"updLater", UpdateAction::later, false};
  const UpdateButton cancelStep{"updCancel", UpdateAction::dismissStep, false};
  const UpdateButton now{"updNow", UpdateAction::startUpdate, true};
  // Rows hold the expected buttons in display order, for the banner and then for the mandatory
  // form. Where the banner offers updLater, the mandatory form either drops it (available, idle,
  // upToDate) or puts updCancel with dismissStep in its place (readyToInstall, failed), so a
  // required update cannot be put off.
  const std::vector<Case> cases = {
      {UpdatePhase::checking, {}, {}},
      {UpdatePhase::needsPermission,
       {cancelStep, {"updPermOpen", UpdateAction::openPermissionSettings, true}},
       {cancelStep, {"updPermOpen", UpdateAction::openPermissionSettings, true}}},
      {UpdatePhase::awaitingPermission,
       {{"updPermOpen", UpdateAction::openPermissionSettings, false},
        {"updPermCheckAgain", UpdateAction::recheckPermission, true}},
       {{"updPermOpen", UpdateAction::openPermissionSettings, false},
        {"updPermCheckAgain", UpdateAction::recheckPermission, true}}},
      {UpdatePhase::downloading,
       {{"updCancel", UpdateAction::cancelDownload, false}},
       {{"updCancel", UpdateAction::cancelDownload, false}}},
      {UpdatePhase::readyToInstall,
       {later, {"updRestart", UpdateAction::install, true}},
       {cancelStep, {"updRestart", UpdateAction::install, true}}},
      {UpdatePhase::installing, {{"updInstall", UpdateAction::install, true}}, {{"updInstall", UpdateAction::install, true}}},
      {UpdatePhase::failed, {later, {"updRetry", UpdateAction::retry, true}}, {cancelStep, {"updRetry", UpdateAction::retry, true}}},
      {UpdatePhase::available, {later, now}, {now}},
      {UpdatePhase::idle, {later, now}, {now}},
      {UpdatePhase::upToDate, {later, now}, {now}},
  };
  for (const auto& c : cases) {
    // The phase is printed as its number on failure, since the rows carry no name.
    EXPECT_EQ(app::updateBodyView(stateWith(c.phase), false, "en").buttons, c.banner) << static_cast<int>(c.phase);
    EXPECT_EQ(app::updateBodyView(stateWith(c.phase, true), true, "en").buttons, c.mandatory)
        << static_cast<int>(c.phase);
  }
}

TEST(UpdateViewModelTest, TextsOfTheBody) {
  auto s = stateWith(UpdatePhase::downloading);
  // 1234 / 2000 = 0.617. The bar gets that fraction unrounded, while the text rounds 61.7 to 62 %.
  s.received = 1'234;
  s.total = 2'000;
  auto view = app::updateBodyView(s, false, "fr");
  EXPECT_EQ(view.title, "Mise à jour disponible 1.4.0");
  EXPECT_EQ(view.sizeLine, "Téléchargement : 70.0 Mo");
  EXPECT_EQ(view.notes, "Faster maps");  // no French notes: the English ones
  EXPECT_TRUE(view.progressBar);
  EXPECT_DOUBLE_EQ(*view.progress, 0.617);
  EXPECT_EQ(view.phaseText, "Téléchargement de la mise à jour… 62 %");
  EXPECT_FALSE(view.errorLine);

  // With an unknown total there is no fraction to give, so progress is empty and the text falls
  // back to 0%, although 1,234 bytes have arrived. The title is missing here because the mandatory
  // form is asked for.
  s.total = 0;
  view = app::updateBodyView(s, true, "en");
  EXPECT_FALSE(view.title);
  EXPECT_FALSE(view.progress);
  EXPECT_EQ(view.phaseText, "Downloading the update… 0%");

  s = stateWith(UpdatePhase::checking);
  s.update->release.notes.clear();
  // One byte is far below a tenth of a megabyte and rounds down to 0.0. The checking phase shows a
  // bar without a fraction and without a phase text.
  s.update->release.sizeBytes = 1;
  view = app::updateBodyView(s, false, "ar");
  EXPECT_EQ(view.notes, "");
  EXPECT_EQ(view.sizeLine, "التنزيل: 0.0 ميغابايت");
  EXPECT_TRUE(view.progressBar);
  EXPECT_FALSE(view.progress);
  EXPECT_FALSE(view.phaseText);
}

TEST(UpdateViewModelTest, ErrorLineOnlyWhereItBelongs) {
  for (auto phase : {UpdatePhase::failed, UpdatePhase::needsPermission, UpdatePhase::available}) {
    auto s = stateWith(phase);
    // The same key is set in the three phases, so the phase alone decides whether the line
    // appears: failed and needsPermission show it, available hides it.
    s.errorKey = "updErrNetwork";
    const auto view = app::updateBodyView(s, false, "en");
    if (phase == UpdatePhase::available) {
      EXPECT_FALSE(view.errorLine);
    } else {
      EXPECT_EQ(view.errorLine, "Could not reach the update server. Check the connection and try again.");
    }
  }
}

TEST(UpdateViewModelTest, SettingsTileLines) {
  struct Case {
    const char* name;
    app::UpdateState state;
    std::optional<std::string> status;
    bool enabled;
    bool spinning;
  };
  // The states below are copied from this one, so they share its version and build; stateWith uses
  // the same pair, which lets one version line hold for all rows.
  app::UpdateState disabled;
  disabled.phase = UpdatePhase::disabled;
  disabled.currentVersion = "1.3.9";
  disabled.currentBuild = 57;
  app::UpdateState checking = disabled;
  checking.phase = UpdatePhase::checking;
  app::UpdateState upToDate = disabled;
  upToDate.phase = UpdatePhase::upToDate;
  app::UpdateState failedCheck = disabled;
  failedCheck.phase = UpdatePhase::idle;
  failedCheck.errorKey = "updErrNetwork";
  failedCheck.checkFailed = true;
  app::UpdateState quiet = failedCheck;
  // The error key stays set; clearing checkFailed alone must empty the status line, because the
  // tile reports failures of the check and not of other steps.
  quiet.checkFailed = false;
  auto snoozed = stateWith(UpdatePhase::available);
  snoozed.snoozed = true;
  const std::vector<Case> cases = {
      {"disabled", disabled, "Updates are not enabled in this build.", false, false},
      {"checking", checking, "Checking for updates…", true, true},
      {"snoozed update", snoozed, "Update available 1.4.0", true, false},
      {"up to date", upToDate, "The app is up to date.", true, false},
      {"failed check", failedCheck, "Could not reach the update server. Check the connection and try again.", true,
       false},
      {"error of another step", quiet, std::nullopt, true, false},
  };
  for (const auto& c : cases) {
    const auto view = app::updateTileView(c.state, "en");
    EXPECT_EQ(view.title, "Check for updates");
    EXPECT_EQ(view.versionLine, "Version 1.3.9 (build 57)") << c.name;
    EXPECT_EQ(view.statusLine, c.status) << c.name;
    EXPECT_EQ(view.enabled, c.enabled) << c.name;
    EXPECT_EQ(view.spinning, c.spinning) << c.name;
  }
  // Without a known version the line is a placeholder instead of an empty version and build.
  EXPECT_EQ(app::updateTileView(app::UpdateState{}, "en").versionLine, "…");
  // Snoozing hides the banner, while the tile above still names the waiting update.
  EXPECT_FALSE(snoozed.showBanner());
}

TEST(UpdateViewModelTest, MegabytesWithOneDecimal) {
  EXPECT_EQ(app::megabytesText(73'400'320), "70.0");
  EXPECT_EQ(app::megabytesText(1), "0.0");
  // 1,572,864 / 1,048,576 = 1.5, so a megabyte here is 1024 × 1024 bytes.
  EXPECT_EQ(app::megabytesText(1'572'864), "1.5");
  EXPECT_EQ(app::megabytesText(0), "0.0");
}

}  // namespace
