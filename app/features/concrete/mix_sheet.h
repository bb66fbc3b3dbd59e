#pragma once

#include <async/task.h>
#include <gtkmm/widget.h>
#include <state/provider_container.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "components/fleet_form_rules.h"
#include "components/plan_picker.h"
#include "data/concrete/domain/concrete_plan.h"
#include "data/concrete/domain/mix_draft.h"

// Creating a concrete mix: from the catalogue, and from any mix field with the typed
// text.
namespace app {

// A typed number as a whole number: "," read as the decimal point, halves away from
// zero; none for an empty text or one that is no number.
std::optional<std::int64_t> mixWholeNumber(const std::optional<std::string>& text);

// The draft of the mix sheet's values (trimmed, none when empty), for the organisation.
MixDraft mixDraftOf(const std::string& orgId, const FleetFormResult& values);

// What the text typed in a mix field opens the sheet with: one to ten Latin letters,
// digits, ".", "/", "_" or "-", a letter or digit first, is a code (upper-cased);
// anything else is a name.
struct MixSheetStart {
  std::string code;
  std::string name;

  bool operator==(const MixSheetStart&) const = default;
};
MixSheetStart mixSheetStartFor(std::string_view typed);

// The "New formulation" sheet over the window of `context`: the created mix, or none
// when it was cancelled (nothing sent) or the organisation is empty (no sheet). A
// refusal keeps the sheet open with the server's message, else "ffSaveFailed". After a
// create every mix list is invalidated.
fw::Task<std::optional<NamedRef>> showCreateMixSheet(Gtk::Widget& context, fw::ProviderContainer& container,
                                                     std::string orgId, std::string initialCode = "",
                                                     std::string initialName = "");

// The add callback of the mix fields: the sheet started from the typed text; the id of
// the created mix, or none.
fw::Task<std::optional<std::string>> addMixFromPicker(Gtk::Widget& context, fw::ProviderContainer& container,
                                                      std::string orgId, std::string typed);

// The "Concrete type" picker of a trip over the organisation's mixes: each the code (the
// name without one), " — " and the name; nothing chosen means the order's mix; adding a
// mix offered when the user may create one (watched through `ref`). The caller sets the
// choice and what a change does.
PlanPickerProps tripMixPickerProps(fw::Ref& ref, fw::ProviderContainer& container, const std::string& language,
                                   const std::string& orgId, const std::vector<NamedRef>& mixes);

}  // namespace app
