/*
 * Draws the card of a vehicle's papers and starts the sheets that add, renew, open or import them.
 * build() watches the language, the papers, the organisation and the member's rights, and makes
 * all the children anew each time it runs. It ends in one of four states: hidden, loading, failed
 * with a retry, or one row for each paper. Buttons start coroutines through fw::spawn; after a new
 * paper is saved, act() invalidates the papers provider, and the list is drawn again from there
 * instead of being changed in place.
 */
#include "features/fleet/vehicle_page/vehicle_papers_card.h"

#include <async/spawn.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <state/state.h>
#include <text/filled_text.h>
#include <ui/action_button.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/progress_line.h>
#include <ui/release_child.h>

#include "components/overview_chip.h"
#include "components/fixed_style.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/fleet/paper_days.h"
#include "data/fleet/paper_providers.h"
#include "data/orgs/org_providers.h"
#include "features/fleet/driver_documents_tab.h"
#include "features/fleet/overview_labels.h"
#include "data/documents/document_labels.h"
#include "features/documents/document_create_sheet.h"
#include "features/documents/document_detail_sheet.h"
#include "features/fleet/vehicle_page/paper_documents.h"

namespace app {

namespace {

constexpr char kLogPrefix[] = "vehicle papers: ";

// The chip depends on today's date, read while building, so a card left open keeps yesterday's
// chip until the next build.
Gtk::Label& chipOf(const VehiclePaper& paper, const std::string& language) {
  const PaperChip chip = paperChip(paper, language, localToday());
  auto& label = *Gtk::make_managed<OverviewChip>(chip.label, chip.colour);
  label.set_name("vehicle-paper-chip-" + paper.documentType);
  return label;
}

}  // namespace

// ref_ is the last member, so the container, vehicle id and organisation that build() uses are
// constructed before it and destroyed after it.
VehiclePapersCard::VehiclePapersCard(fw::ProviderContainer& container, std::string vehicleId)
    : fw::ui::Card(Gtk::ORIENTATION_VERTICAL, 8),
      container_(container),
      vehicleId_(std::move(vehicleId)),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  // Keeps a parent's show_all() from revealing the card after build() has hidden it; build() calls
  // show() itself.
  set_no_show_all(true);
  ref_.rebuild();
}

void VehiclePapersCard::build() {
  const std::string language = ref_.watch(localeProvider);
  const auto papers = ref_.watch(vehiclePapersProvider(vehicleId_));
  orgId_ = ref_.watch(effectiveOrgIdProvider);
  // The permission is asked for only once an organisation is known; until then the member counts
  // as one who may not manage.
  const bool manage = orgId_ && !orgId_->empty() && ref_.watch(hasOrgPermissionProvider("maintenance.manage"));
  const bool canImport = ref_.watch(canImportVehiclePapersProvider);
  // Takes out the rows of the last build; without this each build would add its rows below the old
  // ones.
  fw::ui::releaseChildren(*this);
  // A member who may not read papers has none: no card.
  if (papers.hasValue() && !papers.valueOrNull()->has_value()) {
    hide();
    return;
  }
  auto& header = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::fileText), Gtk::PACK_SHRINK);
  auto& title = *Gtk::make_managed<Gtk::Label>(tr("vehOvPapers", language));
  title.set_xalign(0);
  applyFixedStyle(title, "* { font-weight: 700; }");
  header.pack_start(title, Gtk::PACK_EXPAND_WIDGET);
  if (canImport) {
    auto& importButton = *Gtk::make_managed<fw::ui::ActionButton>(
        tr("piTitle", language), fw::ui::ActionButton::Kind::text, fw::ui::lucide::star);
    importButton.set_name("vehicle-papers-import");
    importButton.signal_clicked().connect([this] {
      // orgId_ is read at the press, not captured, so the import uses the organisation of the
      // latest build.
      fw::spawn(showVehiclePaperImportSheet(*this, container_, orgId_.value_or(""), vehicleId_), kLogPrefix);
    });
    header.pack_end(importButton, Gtk::PACK_SHRINK);
  }
  pack_start(header, Gtk::PACK_SHRINK);

  // Only a missing value leads here. If a reload fails while earlier papers are still held, the
  // rows are drawn and not the error.
  if (!papers.hasValue()) {
    if (papers.hasError()) {
      auto& failed = *Gtk::make_managed<Gtk::Label>(tr("errLoad", language));
      failed.set_xalign(0);
      failed.set_line_wrap(true);
      applyFixedStyle(failed, "* { color: #94A3B8; }");
      pack_start(failed, Gtk::PACK_SHRINK);
      auto& retry =
          *Gtk::make_managed<fw::ui::ActionButton>(tr("offRetry", language), fw::ui::ActionButton::Kind::text);
      retry.set_name("vehicle-papers-retry");
      retry.set_halign(Gtk::ALIGN_START);
      // Invalidating the provider that build() watches makes it load again, and the card follows
      // its new state.
      retry.signal_clicked().connect([this] { container_.invalidate(vehiclePapersProvider(vehicleId_)); });
      pack_start(retry, Gtk::PACK_SHRINK);
    } else {
      pack_start(*Gtk::make_managed<fw::ui::ProgressLine>(), Gtk::PACK_SHRINK);
    }
    show_all_children();
    show();
    return;
  }

  // Both dereferences hold here: the returns above have dealt with a missing value and with a
  // value without papers.
  const VehiclePapers shown = **papers.valueOrNull();
  for (const VehiclePaper& paper : shown.papers) {
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    auto& open = *Gtk::make_managed<Gtk::Button>();
    open.set_name("vehicle-paper-" + paper.documentType);
    open.set_relief(Gtk::RELIEF_NONE);
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    auto& kind = *Gtk::make_managed<Gtk::Label>(documentKindLabel(language, paper.documentType));
    kind.set_xalign(0);
    applyFixedStyle(kind, "* { font-weight: 700; }");
    texts.pack_start(kind, Gtk::PACK_SHRINK);
    texts.pack_start(chipOf(paper, language), Gtk::PACK_SHRINK);
    if (const std::string line = paperDetailLine(paper, language); !line.empty()) {
      auto& details = *Gtk::make_managed<Gtk::Label>(line);
      details.set_name("vehicle-paper-line-" + paper.documentType);
      details.set_xalign(0);
      applyFixedStyle(details, "* { color: #94A3B8; }");
      texts.pack_start(details, Gtk::PACK_SHRINK);
    }
    open.add(texts);
    if (paper.documentId) {
      // The local button named open hides the method, hence this->open. The id and the right are
      // copied, as the loop's variables are gone by the time of a press.
      open.signal_clicked().connect(
          [this, id = *paper.documentId, manage] { fw::spawn(this->open(this, id, manage), kLogPrefix); });
    } else {
      open.set_sensitive(false);  // nothing on file to open
    }
    row.pack_start(open, Gtk::PACK_EXPAND_WIDGET);
    if (manage) {
      // Missing is tested before due, so a missing paper is offered "add" whatever isDue() says. A
      // paper on file that is due gets "renew", any other "replace".
      const char* label = paper.isMissing() ? "vehOvPaperAdd" : paper.isDue() ? "renewButton" : "vehOvPaperReplace";
      auto& action =
          *Gtk::make_managed<fw::ui::ActionButton>(tr(label, language), fw::ui::ActionButton::Kind::outlined);
      action.set_name("vehicle-paper-action-" + paper.documentType);
      action.set_size_request(96, 44);
      action.set_valign(Gtk::ALIGN_CENTER);
      // Replacing has no action of its own: it runs as add, which files a new document of the same
      // type.
      const Action what = !paper.isMissing() && paper.isDue() ? Action::renew : Action::add;
      action.signal_clicked().connect([this, what, paper] { fw::spawn(act(this, what, paper), kLogPrefix); });
      row.pack_end(action, Gtk::PACK_SHRINK);
    }
    pack_start(row, Gtk::PACK_SHRINK);
  }
  show_all_children();
  show();
}  // namespace app

fw::Task<void> VehiclePapersCard::open(VehiclePapersCard* card, std::string documentId, bool mayManage) {
  showDocumentSheet(*card, card->container_, std::move(documentId), mayManage);
  co_return;
}

// The container and the vehicle id are taken from the card at the start, so nothing after a
// co_await touches the card, which may be gone when the form closes.
fw::Task<void> VehiclePapersCard::act(VehiclePapersCard* card, Action action, VehiclePaper paper) {
  fw::ProviderContainer* container = &card->container_;
  const std::string vehicleId = card->vehicleId_;
  if (action == Action::renew) {
    // Braces fill the fields by position, so the order here must follow the declarations of
    // RenewTarget and RenewItem.
    RenewTarget target{"vehicle", vehicleId, paper.documentType, paper.documentId};
    RenewItem item{
        "vehicle",       vehicleId, "", paper.documentType, paper.status, paper.expiresAt, paper.documentNumber,
        paper.documentId};
    // The renewal refreshes the papers itself.
    fw::Task<bool> renewing = openRenewForm(*card, *container, std::move(target), std::move(item));
    co_await std::move(renewing);
    co_return;
  }
  fw::Task<bool> adding =
      showDocumentCreateSheet(*card, *container, card->orgId_.value_or(""), "vehicle", vehicleId, paper.documentType);
  const bool saved = co_await std::move(adding);
  // A sheet closed without saving changes nothing, so the papers are not loaded again.
  if (saved) container->invalidate(vehiclePapersProvider(vehicleId));
}

}  // namespace app
