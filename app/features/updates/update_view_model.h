#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "features/updates/update_state.h"

namespace app {

// What a button of the update screens does.
enum class UpdateAction { later, dismissStep, cancelDownload, openPermissionSettings, recheckPermission, install, retry, startUpdate };

struct UpdateButton {
  std::string key;  // the label's translation key
  UpdateAction action;
  bool filled = false;
  friend bool operator==(const UpdateButton&, const UpdateButton&) = default;
};

// The content of the update body, in the interface language; the widgets only lay it out.
struct UpdateBodyView {
  std::optional<std::string> title;     // banner form only
  std::string sizeLine;
  std::string notes;                    // empty: no notes box
  bool progressBar = false;
  std::optional<double> progress;       // with progressBar; none: no value
  std::optional<std::string> phaseText;
  std::optional<std::string> errorLine;
  std::vector<UpdateButton> buttons;
};

UpdateBodyView updateBodyView(const UpdateState& state, bool mandatory, const std::string& language);

// "updMandatoryBody" with the known release's version (empty without one).
std::string mandatoryBodyText(const UpdateState& state, const std::string& language);

// The settings tile's texts.
struct UpdateTileView {
  std::string title;
  std::string versionLine;
  std::optional<std::string> statusLine;
  bool spinning = false;
  bool enabled = true;
};

UpdateTileView updateTileView(const UpdateState& state, const std::string& language);

// Bytes in MiB with one decimal, locale-free: 73,400,320 -> "70.0".
std::string megabytesText(std::int64_t bytes);

}  // namespace app
