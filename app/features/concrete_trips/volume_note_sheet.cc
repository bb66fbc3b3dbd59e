/*
 * Builds a modal sheet that asks for a note and, when an initial quantity is given, a number, and
 * turns the outcome into an awaitable value. The constructor lays out the widgets from the props,
 * and submit() checks the input and closes the enclosing modal with a VolumeNote packed in a
 * std::any. The show functions start the sheet and chain small coroutines that unpack that value,
 * so a sheet left by its back button ends as an empty optional.
 */
#include "features/concrete_trips/volume_note_sheet.h"

#include <glib.h>
#include <text/trimmed_text.h>
#include <ui/modal_layer.h>

#include <any>
#include <utility>

#include "components/fixed_style.h"
#include "components/fleet_values.h"
#include "components/modal_closed.h"
#include "components/show_ops_sheet.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/concrete_trips/delivery_sheet_start.h"

namespace app {

namespace {

FleetField noteField(const VolumeNoteProps& props) {
  FleetField field;
  field.key = "volume-note-text";
  field.label = props.noteLabel;
  field.kind = FleetFieldKind::multiline;
  return field;
}

std::string minimumText(int minimum, const std::string& language) {
  return tr("planReasonMinimum", language) + " (" + std::to_string(minimum) + ")";
}

// The pointer form of any_cast gives null instead of throwing when the any is empty or holds
// another type, so closing without a VolumeNote becomes nullopt.
fw::Task<std::optional<VolumeNote>> noteOf(fw::Task<std::any> showing) {
  const std::any answer = co_await std::move(showing);
  if (const auto* note = std::any_cast<VolumeNote>(&answer)) co_return *note;
  co_return std::nullopt;
}

// An answer without a note would also end as nullopt; the minimum set in askText() rules that out
// for a submitted sheet.
fw::Task<std::optional<std::string>> textOf(fw::Task<std::optional<VolumeNote>> asking) {
  const std::optional<VolumeNote> answer = co_await std::move(asking);
  if (!answer) co_return std::nullopt;
  co_return answer->note;
}

}  // namespace

// The base takes props.title before props is moved into props_. The later initialisers therefore
// read props_, which must stay declared ahead of note_, confirm_ and back_.
VolumeNoteSheet::VolumeNoteSheet(fw::ProviderContainer& container, VolumeNoteProps props)
    : OpsSheet(container, props.title, {}),
      container_(container),
      props_(std::move(props)),
      note_(noteField(props_), container.read(localeProvider)),
      confirm_(props_.submitLabel ? *props_.submitLabel : tr("planSave", container.read(localeProvider)),
               fw::ui::ActionButton::Kind::filled),
      back_(tr(props_.destructive ? "supBack" : "planCancel", container.read(localeProvider)),
            fw::ui::ActionButton::Kind::outlined) {
  set_name(kKey);
  const std::string language = container.read(localeProvider);
  // Without an initial quantity quantity_ stays null, and submit() takes that null to mean that
  // volume is left at 0.
  if (props_.initialQuantity) {
    quantity_ = std::make_unique<fw::ui::TextField>("volume-note-quantity", props_.quantityLabel);
    quantity_->set_name("volume-note-quantity");
    quantity_->setText(volumeFieldText(*props_.initialQuantity));
    quantity_->entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
    addChild(*quantity_);
  }
  note_.set_name("volume-note-text");
  addChild(note_);
  hint_.set_name("volume-note-hint");
  hint_.set_xalign(0.0f);
  applyFixedStyle(hint_, "* { font-size: 12px; color: rgba(255, 255, 255, 0.6); }");
  if (props_.minimumNote > 0) {
    hint_.set_text(minimumText(props_.minimumNote, language));
    addChild(hint_);
  }
  error_.set_name("volume-note-error");
  error_.set_xalign(0.0f);
  error_.set_line_wrap(true);
  applyFixedStyle(error_, "* { color: #DC3545; }");
  addChild(error_);
  confirm_.set_name("volume-note-confirm");
  back_.set_name("volume-note-back");
  if (props_.destructive)
    applyFixedStyle(confirm_, "button { background-image: none; background-color: #DC3545; color: #FFFFFF; }");
  confirm_.signal_clicked().connect([this] { submit(); });
  back_.signal_clicked().connect([this] {
    if (auto* modal = enclosingModal(*this)) modal->close();
  });
  buttons_.set_homogeneous(true);
  buttons_.pack_start(confirm_, Gtk::PACK_EXPAND_WIDGET);
  buttons_.pack_start(back_, Gtk::PACK_EXPAND_WIDGET);
  addChild(buttons_);
  show_all_children();
  // show_all_children() has just shown the empty error label too, so it is hidden after that call.
  error_.hide();
}

void VolumeNoteSheet::submit() {
  const std::string language = container_.read(localeProvider);
  const std::string note = fw::trimmedText(note_.text());
  auto fail = [this](const std::string& message) {
    error_.set_text(message);
    error_.show();
  };
  // Characters are counted, not bytes, and after trimming: with a minimum of 10, "  retard  "
  // counts as 6 and fails.
  if (props_.minimumNote > 0 && g_utf8_strlen(note.data(), static_cast<gssize>(note.size())) < props_.minimumNote)
    return fail(minimumText(props_.minimumNote, language));
  VolumeNote answer;
  if (quantity_) {
    const std::optional<double> volume = fleetNumber(quantity_->text().raw());
    // The negated comparison also turns away NaN, which a test for <= 0 would let through.
    if (!volume || !(*volume > 0)) return fail(tr("planFieldRequired", language));
    answer.volume = *volume;
  }
  if (!note.empty()) answer.note = note;
  if (auto* modal = enclosingModal(*this)) modal->close(std::any(answer));
}

fw::Task<std::optional<VolumeNote>> showVolumeNoteSheet(Gtk::Widget& context, fw::ProviderContainer& container,
                                                        VolumeNoteProps props) {
  // This is a plain function, so showOpsSheet() runs during the call and not when the task is
  // first awaited.
  return noteOf(showOpsSheet(context, *Gtk::make_managed<VolumeNoteSheet>(container, std::move(props))));
}

fw::Task<std::optional<std::string>> askText(Gtk::Widget& context, fw::ProviderContainer& container, std::string label,
                                             std::string title) {
  VolumeNoteProps props;
  // The title is copied here because the submit label takes the same string by move below.
  props.title = title;
  props.noteLabel = std::move(label);
  props.minimumNote = 10;
  props.submitLabel = std::move(title);
  props.destructive = true;
  return textOf(showVolumeNoteSheet(context, container, std::move(props)));
}

}  // namespace app
