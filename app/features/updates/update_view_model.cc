/*
 * Turns an UpdateState into plain structs of translated texts, flags and buttons, with no widget
 * involved. updateBodyView fills the lines common to the phases itself, then has addPhaseContent
 * add what the current phase needs and buttonsFor choose the buttons. updateTileView condenses the
 * same state into a single status line. Nothing is kept between calls, so each view is made from
 * scratch.
 */
#include "features/updates/update_view_model.h"

#include <text/filled_text.h>
#include <cmath>

#include "base/i18n/tr.h"
#include "data/wire/decimal_text.h"
#include "text/trimmed_text.h"

namespace app {

namespace {

std::string versionOf(const UpdateState& state) { return state.update ? state.update->release.version : std::string(); }

// Touches only the progress and phase text of the view. Phases without a case leave the defaults:
// no bar and no text.
void addPhaseContent(UpdateBodyView& view, const UpdateState& state, const std::string& language) {
  switch (state.phase) {
    case UpdatePhase::checking:
      view.progressBar = true;
      break;
    case UpdatePhase::needsPermission:
      view.phaseText = tr("updPermBody", language);
      break;
    case UpdatePhase::awaitingPermission:
      view.phaseText = tr("updPermWaiting", language);
      break;
    case UpdatePhase::downloading: {
      view.progressBar = true;
      view.progress = state.progress();
      // While the progress is unknown the bar gets no value and the text falls back to 0. A
      // progress of 0.256 becomes 25.6 and is shown as 26.
      const auto percent = static_cast<long long>(std::llround(state.progress().value_or(0.0) * 100.0));
      view.phaseText = fw::filled(tr("updDownloading", language), "{percent}", std::to_string(percent));
      break;
    }
    case UpdatePhase::readyToInstall:
      view.phaseText = tr("updReadyDesktop", language);
      break;
    case UpdatePhase::installing:
      view.phaseText = tr("updInstalling", language);
      break;
    default:
      break;
  }
}

// Where a list has a filled button it comes last, so the main action keeps its place from phase to
// phase.
std::vector<UpdateButton> buttonsFor(UpdatePhase phase, bool mandatory) {
  // A mandatory update cannot be put off: the place of "later" goes to a cancel that dismisses the
  // step.
  const UpdateButton laterButton = mandatory ? UpdateButton{"updCancel", UpdateAction::dismissStep, false}
                                             : UpdateButton{"updLater", UpdateAction::later, false};
  switch (phase) {
    case UpdatePhase::checking:
      return {};
    case UpdatePhase::needsPermission:
      return {{"updCancel", UpdateAction::dismissStep, false},
              {"updPermOpen", UpdateAction::openPermissionSettings, true}};
    case UpdatePhase::awaitingPermission:
      return {{"updPermOpen", UpdateAction::openPermissionSettings, false},
              {"updPermCheckAgain", UpdateAction::recheckPermission, true}};
    case UpdatePhase::downloading:
      return {{"updCancel", UpdateAction::cancelDownload, false}};
    case UpdatePhase::readyToInstall:
      return {laterButton, {"updRestart", UpdateAction::install, true}};
    case UpdatePhase::installing:
      return {{"updInstall", UpdateAction::install, true}};
    case UpdatePhase::failed:
      return {laterButton, {"updRetry", UpdateAction::retry, true}};
    // Phases without a case of their own offer to start the update; when it is mandatory that is
    // the only button.
    default:
      break;
  }
  std::vector<UpdateButton> buttons;
  if (!mandatory) buttons.push_back({"updLater", UpdateAction::later, false});
  buttons.push_back({"updNow", UpdateAction::startUpdate, true});
  return buttons;
}

}  // namespace

std::string megabytesText(std::int64_t bytes) { return wire::fixedDecimals(static_cast<double>(bytes) / 1048576.0, 1); }

UpdateBodyView updateBodyView(const UpdateState& state, bool mandatory, const std::string& language) {
  UpdateBodyView view;
  if (!mandatory) view.title = fw::filled(tr("updAvailableTitle", language), "{version}", versionOf(state));
  // Without a known update the size counts as 0, so the line is still filled and reads 0.0.
  const std::int64_t size = state.update ? state.update->release.sizeBytes : 0;
  view.sizeLine = fw::filled(tr("updSizeMb", language), "{size}", megabytesText(size));
  if (state.update) view.notes = fw::trimmedText(state.update->release.notesFor(language));
  addPhaseContent(view, state, language);
  // The state can carry an error key in other phases too; the body shows it in these two only.
  const bool errorShown = state.phase == UpdatePhase::failed || state.phase == UpdatePhase::needsPermission;
  if (state.errorKey && errorShown) view.errorLine = tr(*state.errorKey, language);
  view.buttons = buttonsFor(state.phase, mandatory);
  return view;
}

std::string mandatoryBodyText(const UpdateState& state, const std::string& language) {
  return fw::filled(tr("updMandatoryBody", language), "{version}", versionOf(state));
}

UpdateTileView updateTileView(const UpdateState& state, const std::string& language) {
  UpdateTileView view;
  view.title = tr("updCheck", language);
  // An ellipsis stands in until the version is known. The inner call fills the version and the
  // outer one the build number.
  view.versionLine = state.currentVersion.empty()
                         ? std::string("…")
                         : fw::filled(fw::filled(tr("updVersionBuild", language), "{version}", state.currentVersion),
                                      "{build}", std::to_string(state.currentBuild));
  // The order of the tests is the priority: disabled and checking hide a known update, and a known
  // update hides both "up to date" and a failed check. When no test matches, the status line stays
  // empty.
  if (state.phase == UpdatePhase::disabled) {
    view.statusLine = tr("updDisabled", language);
  } else if (state.phase == UpdatePhase::checking) {
    view.statusLine = tr("updChecking", language);
  } else if (state.update) {
    view.statusLine = fw::filled(tr("updAvailableTitle", language), "{version}", versionOf(state));
  } else if (state.phase == UpdatePhase::upToDate) {
    // An error is reported only when the check itself failed, so an error key from another step
    // does not show up on the tile.
    view.statusLine = tr("updUpToDate", language);
  } else if (state.errorKey && state.checkFailed) {
    view.statusLine = tr(*state.errorKey, language);
  }
  view.spinning = state.phase == UpdatePhase::checking;
  view.enabled = state.phase != UpdatePhase::disabled;
  return view;
}

}  // namespace app
