/*
 * Builds the card for one proposed paper of an import: what was read, its page images, and the
 * fields a user may correct. The widgets are filled once from the group in the constructor and do
 * not follow later changes. Each edit goes through editGroup(), which finds the group again by id
 * in the controller and changes it there, so the controller holds the truth and the card only the
 * id. Days are stored as typed; validateDays() checks them afterwards and shows the error lines.
 */
#include "features/documents/paper_import_group_card.h"

#include <glibmm/date.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/flowbox.h>
#include <text/filled_text.h>
#include <text/trimmed_text.h>
#include <ui/action_button.h>
#include <ui/dropdown.h>
#include <ui/text_field.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <utility>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "data/documents/document_kinds.h"
#include "data/documents/document_labels.h"

namespace app {

namespace {

constexpr const char* kAmber = "#F59E0B";
constexpr const char* kRed = "#EF4444";
const char* const kKinds[] = {"registration",  "insurance",           "technical_inspection", "autorisation_circulation",
                              "vignette",      "transport_authorization", "other"};
const char* const kSides[] = {"front", "back", "single", "extra", "unknown"};

// The label is managed, so the container it is packed into owns it. Without css no style is
// applied.
Gtk::Label& line(const std::string& text, const std::string& css = "") {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_xalign(0);
  label.set_line_wrap(true);
  if (!css.empty()) applyFixedStyle(label, css);
  return label;
}

// Puts the separator between parts only: "A" and "B" give "A · B", and an empty list gives an
// empty text.
std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : " · ") + part;
  return text;
}

// A field left blank or holding only spaces becomes no value, so clearing a field clears it in the
// group too.
std::optional<std::string> trimmedOrNone(const Glib::ustring& text) {
  std::string trimmed = fw::trimmedText(text.raw());
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

}  // namespace

// Empty parts are left out, so a vehicle with a name and no plate shows the name without a
// trailing separator.
std::string importVehicleLabel(const ImportVehicle& vehicle) {
  std::vector<std::string> parts;
  for (const std::string& part : {vehicle.name, vehicle.plate})
    if (!part.empty()) parts.push_back(part);
  return joined(parts);
}

// An empty text passes, because a day is optional. The pattern is tested first, so the fixed
// offsets hold and stoi meets only digits; month and year are bounded before they reach Glib. With
// 28 days in February 2023, "2023-02-29" fails, while "2024-02-29" passes.
bool validImportDay(const std::string& text) {
  if (text.empty()) return true;
  static const std::regex pattern("^[0-9]{4}-[0-9]{2}-[0-9]{2}$");
  if (!std::regex_match(text, pattern)) return false;
  const int year = std::stoi(text.substr(0, 4));
  const int month = std::stoi(text.substr(5, 2));
  const int day = std::stoi(text.substr(8, 2));
  if (month < 1 || month > 12 || day < 1 || year < 1) return false;
  return day <= Glib::Date::get_days_in_month(static_cast<Glib::Date::Month>(month), static_cast<Glib::Date::Year>(year));
}

// The group is used only while the card is built; the handlers keep ids and look it up again.
// version becomes part of the names of the drop-downs and text fields.
PaperImportGroupCard::PaperImportGroupCard(Context context, const PaperImportGroup& group, std::int64_t version)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6), context_(std::move(context)), groupId_(group.id) {
  // Read from context_, because the parameter has already been moved from.
  const std::string& language = context_.language;
  const std::string v = std::to_string(version);
  // Worked out once, so a card must be built anew to lock or unlock its fields when the
  // controller's state changes.
  const bool enabled = context_.enabled && group.editable() && !context_.controller->prepared() &&
                       !context_.controller->confirming();
  set_name("import-group-" + group.id);
  set_margin_bottom(12);
  applyFixedStyle(*this, "* { background-color: #1E293B; border-radius: 12px; padding: 12px; }");
  // The share is rounded to a whole percentage: a confidence of 0.876 shows as 88.
  pack_start(line(fw::filled(tr("piAiSuggestion", language), "{n}",
                           std::to_string(static_cast<long>(std::lround(group.confidence * 100)))),
                  "* { color: #94A3B8; font-size: 12px; }"),
             Gtk::PACK_SHRINK);

  auto& select = *Gtk::make_managed<Gtk::CheckButton>();
  select.set_name("import-select-" + group.id);
  auto& selectTexts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  selectTexts.pack_start(line(documentKindLabel(language, group.documentType), "* { font-weight: 700; }"),
                         Gtk::PACK_SHRINK);
  selectTexts.pack_start(line(tr("piStatus_" + group.status, language),
                              std::string("* { font-size: 12px; color: ") + (group.editable() ? kAmber : kRed) + "; }"),
                         Gtk::PACK_SHRINK);
  select.add(selectTexts);
  // A group that cannot be edited shows as not selected, whatever it stores. The state is set
  // before the handler is connected, so filling the card is not taken for an edit.
  select.set_active(group.selected && group.editable());
  select.set_sensitive(enabled);
  select.signal_toggled().connect([this, &select] {
    const bool on = select.get_active();
    editGroup([on](PaperImportGroup& g) { g.selected = on; });
  });
  pack_start(select, Gtk::PACK_SHRINK);

  // The controller must have a batch when a card is made.
  const ImportVehicle& batchVehicle = context_.controller->batch()->vehicle;
  pack_start(line(fw::filled(tr("piComparedPlate", language), "{plate}", batchVehicle.plate.empty() ? "—" : batchVehicle.plate)),
             Gtk::PACK_SHRINK);
  pack_start(line(fw::filled(tr("piReadPlate", language), "{plate}", group.plates.empty() ? "—" : joined(group.plates))),
             Gtk::PACK_SHRINK);
  if (!group.vins.empty()) pack_start(line(fw::filled(tr("piReadVin", language), "{vin}", joined(group.vins))), Gtk::PACK_SHRINK);
  // Offered only when the suggestion is another vehicle than the sheet's own. The button follows
  // context_.enabled alone, so it still works on a group whose fields are locked.
  if (group.suggestedVehicle && group.suggestedVehicle->id != context_.sheetVehicleId) {
    const ImportVehicle other = *group.suggestedVehicle;
    auto& open = *Gtk::make_managed<fw::ui::ActionButton>(
        fw::filled(tr("piOpenCorrectVehicle", language), "{vehicle}", importVehicleLabel(other)), fw::ui::ActionButton::Kind::outlined);
    open.set_name("import-suggested-" + group.id);
    open.set_sensitive(context_.enabled);
    open.signal_clicked().connect([this, id = other.id] { context_.openVehicle(id); });
    pack_start(open, Gtk::PACK_SHRINK);
  }
  for (const std::string& warning : group.warnings)
    pack_start(line(tr("piWarning_" + warning, language),
                    warning == "missing_back" ? std::string("* { color: ") + kAmber + "; }" : std::string()),
               Gtk::PACK_SHRINK);

  auto& pages = *Gtk::make_managed<Gtk::FlowBox>();
  pages.set_selection_mode(Gtk::SELECTION_NONE);
  pages.set_column_spacing(12);
  pages.set_row_spacing(8);
  pages.set_homogeneous(false);
  for (const ImportPage& page : group.pages) {
    auto& cell = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    cell.set_size_request(136, -1);
    cell.pack_start(context_.thumbnail(page.fileId), Gtk::PACK_SHRINK);
    auto& side = *Gtk::make_managed<fw::ui::Dropdown>("import-side-" + page.fileId + "-" + v, tr("piSide", language));
    side.set_name("import-side-" + page.fileId + "-" + v);
    for (const char* option : kSides) side.addOption(option, tr(std::string("piSide_") + option, language));
    side.setSelected(page.side);
    side.set_sensitive(enabled);
    // The page is found by file id and not by its place in the list, so the handler still hits the
    // right page if the order has changed.
    side.signalChanged().connect([this, &side, fileId = page.fileId] {
      const std::string chosen = side.selected();
      editGroup([&](PaperImportGroup& g) {
        for (ImportPage& p : g.pages)
          if (p.fileId == fileId) p.side = chosen;
      });
    });
    cell.pack_start(side, Gtk::PACK_SHRINK);
    pages.add(cell);
  }
  pack_start(pages, Gtk::PACK_SHRINK);

  if (group.needsPairing()) {
    auto& pairing = *Gtk::make_managed<Gtk::CheckButton>(tr("piPairingConfirm", language));
    pairing.set_name("import-pairing-" + group.id);
    pairing.set_active(group.pairingConfirmed);
    pairing.set_sensitive(enabled);
    pairing.signal_toggled().connect([this, &pairing] {
      const bool on = pairing.get_active();
      editGroup([on](PaperImportGroup& g) { g.pairingConfirmed = on; });
    });
    pack_start(pairing, Gtk::PACK_SHRINK);
  }

  // A group that cannot be edited gets no kind, number or day fields. days_ then stays empty, and
  // validateDays() returns true for the card.
  if (!group.editable()) return;
  auto& kind = *Gtk::make_managed<fw::ui::Dropdown>("import-type-" + group.id + "-" + v, tr("docsWhichPaper", language));
  kind.set_name("import-type-" + group.id + "-" + v);
  for (const char* option : kKinds) {
    // A kind without a translation key is listed under its raw value.
    const std::optional<std::string> key = documentKindKey(option);
    kind.addOption(option, key ? tr(*key, language) : std::string(option));
  }
  // A kind outside the seven is offered as it is, so that the choice shows what the
  // server proposed.
  if (!kind.setSelected(group.documentType)) {
    kind.addOption(group.documentType, documentKindLabel(language, group.documentType));
    kind.setSelected(group.documentType);
  }
  kind.set_sensitive(enabled);
  kind.signalChanged().connect([this, &kind] {
    const std::string chosen = kind.selected();
    editGroup([&](PaperImportGroup& g) { g.documentType = chosen; });
  });
  pack_start(kind, Gtk::PACK_SHRINK);

  auto& number = *Gtk::make_managed<fw::ui::TextField>("import-number-" + group.id + "-" + v, tr("docsNumber", language));
  number.set_name("import-number-" + group.id + "-" + v);
  number.setMaxLength(80);
  number.setText(group.documentNumber.value_or(""));
  number.set_sensitive(enabled);
  // The trimmed text is stored on each change, so "  AB 12 " is kept as "AB 12" while the field
  // itself is left alone.
  number.entry().signal_changed().connect([this, &number] {
    const std::optional<std::string> value = trimmedOrNone(number.text());
    editGroup([&](PaperImportGroup& g) { g.documentNumber = value; });
  });
  pack_start(number, Gtk::PACK_SHRINK);

  // One pass makes the issue day and the next the expiry day; issued then chooses the label, the
  // widget name and the member that is written.
  for (const bool issued : {true, false}) {
    const std::string name = "import-date-" + group.id + "-" + (issued ? "true" : "false") + "-" + v;
    auto& day = *Gtk::make_managed<fw::ui::TextField>(name, tr(issued ? "piIssuedAt" : "docsExpires", language));
    day.set_name(name);
    day.setHint("YYYY-MM-DD");
    day.entry().set_direction(Gtk::TEXT_DIR_LTR);
    day.entry().set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
    day.setText((issued ? group.issuedAt : group.expiresAt).value_or(""));
    day.set_sensitive(enabled);
    auto& error = line(tr("piDateFormat", language), std::string("* { font-size: 12px; color: ") + kRed + "; }");
    error.set_name(name + "-format");
    // Keeps the error line hidden when the card is shown with show_all(); validateDays() shows it,
    // and the next change of the text hides it again.
    error.set_no_show_all(true);
    day.entry().signal_changed().connect([this, &day, &error, issued] {
      error.hide();
      const std::optional<std::string> value = trimmedOrNone(day.text());
      // Stored without a check, so a half-typed "2024-1" reaches the group as well; validateDays()
      // is what rejects it.
      editGroup([&](PaperImportGroup& g) { (issued ? g.issuedAt : g.expiresAt) = value; });
    });
    pack_start(day, Gtk::PACK_SHRINK);
    pack_start(error, Gtk::PACK_SHRINK);
    // Plain pointers to managed children, good for as long as the card holds those widgets.
    days_.emplace_back(&day, &error);
  }
}

// Goes through both days without stopping at the first bad one, so that each wrong field shows its
// error. It trims as the change handler does, so the text checked is the text stored.
bool PaperImportGroupCard::validateDays() {
  bool valid = true;
  for (auto& [field, error] : days_) {
    if (validImportDay(fw::trimmedText(field->text().raw()))) continue;
    error->show();
    valid = false;
  }
  return valid;
}

// Applies the change to the group with this card's id; if the controller no longer has it, nothing
// changes. The callbacks capture locals by reference, so this relies on the controller running
// them before edit() returns.
void PaperImportGroupCard::editGroup(const std::function<void(PaperImportGroup&)>& change) {
  const std::string id = groupId_;
  context_.controller->edit([&](std::vector<PaperImportGroup>& groups) {
    for (PaperImportGroup& group : groups)
      if (group.id == id) change(group);
  });
}

}  // namespace app
