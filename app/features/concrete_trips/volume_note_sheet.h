#pragma once

#include <async/task.h>
#include <gtkmm/label.h>
#include <ui/action_button.h>
#include <ui/text_field.h>

#include <memory>
#include <optional>
#include <string>

#include "components/fleet_form_input.h"
#include "components/ops_sheet.h"

namespace app {

// What a VolumeNoteSheet asks for.
struct VolumeNoteProps {
  std::string title;
  std::string quantityLabel;
  std::optional<double> initialQuantity;  // none: the sheet asks for text only
  std::string noteLabel;
  int minimumNote = 0;  // characters; 0 for none
  std::optional<std::string> submitLabel;
  bool destructive = false;
};

// Its answer: the quantity (0 without a quantity field) and the trimmed note, none when
// empty.
struct VolumeNote {
  double volume = 0;
  std::optional<std::string> note;

  bool operator==(const VolumeNote&) const = default;
};

// A quantity, with at least one decimal, and a note. Submitting checks the note's minimum
// length (characters), then the quantity (a number above 0, "," read as "."), and stays
// open with the message of what failed; else it closes with a VolumeNote. Widget names:
// volume-note-sheet, volume-note-quantity, volume-note-text (its text area
// ff-volume-note-text-area), volume-note-hint, volume-note-error, volume-note-confirm,
// volume-note-back.
class VolumeNoteSheet : public OpsSheet {
 public:
  static constexpr const char* kKey = "volume-note-sheet";

  // The container must outlive the sheet.
  VolumeNoteSheet(fw::ProviderContainer& container, VolumeNoteProps props);

  void submit();

 private:
  fw::ProviderContainer& container_;
  VolumeNoteProps props_;
  std::unique_ptr<fw::ui::TextField> quantity_;
  FleetFormInput note_;
  Gtk::Label hint_;
  Gtk::Label error_;
  Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton confirm_;
  fw::ui::ActionButton back_;
};

// Opens the sheet at once over the window of `context`; none when it was left without
// submitting.
fw::Task<std::optional<VolumeNote>> showVolumeNoteSheet(Gtk::Widget& context, fw::ProviderContainer& container,
                                                        VolumeNoteProps props);

// A reason of at least 10 characters, in a destructive sheet without quantity whose submit
// button reads the title; none when it was left.
fw::Task<std::optional<std::string>> askText(Gtk::Widget& context, fw::ProviderContainer& container, std::string label,
                                             std::string title);

}  // namespace app
