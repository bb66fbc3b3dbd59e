/*
 * Lists an organisation's papers under three filters: owner type, kind and owner reference. The
 * filters live in owner_, kind_ and the search field of the base class; a change of chip or kind
 * stores the value and asks ref_ for a rebuild, and build() turns the current state into a request
 * for buildList(). Cards and the add action open sheets, and a sheet that throws while opening is
 * logged rather than passed on. generation_ ties showAll() to buildKindFilter(), which otherwise
 * keeps its drop-down from one build to the next.
 */
#include "features/documents/documents_screen.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <ui/dropdown.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/documents/document_kinds.h"
#include "data/documents/document_labels.h"
#include "data/documents/fleet_document_providers.h"
#include "data/orgs/org_providers.h"
#include "features/documents/document_card.h"
#include "features/documents/document_create_sheet.h"
#include "features/documents/document_detail_sheet.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "documents: ";
const char* const kOwnerChips[] = {"", "driver", "vehicle", "customer", "other"};

constexpr FilteredListLook kLook{
    "documents-screen",
    "documents-bar",
    "docsTitle",
    "docs-add",
    "docsAdd",
    {"documents-list", 10, "docsEmpty", "docsNoMatch", "docs-show-all", kLogPrefix, "the papers did not load"},
    "the papers were not refreshed"};

// Turns a Task<bool> into the Task<void> given to spawn. Only the result is dropped: an exception
// still passes through the co_await.
fw::Task<void> ignoreResult(fw::Task<bool> showing) { co_await std::move(showing); }

}  // namespace

DocumentsScreen::DocumentsScreen(fw::ProviderContainer& container, fw::Router& router)
    : FilteredListScreen(container, router, kLook),
      reference_(tr("docsSearchByReference", container.read(localeProvider)), {&search_}) {
  search_.set_name("docs-reference-search");
  search_.set_icon_from_icon_name("window-close-symbolic", Gtk::ENTRY_ICON_SECONDARY);
  reference_.set_name("docs-reference-filter");
  // Comes last because build() is virtual and uses this class's members: in the constructor body
  // they exist and the override is in force, which is not so in the base constructor.
  start({&filterColumn({&kindSlot_, &reference_})});
}

// showAll() clears owner_ and kind_ to lift their filters, so an empty value has to become an
// unset field here; buildList() tells a filtered list by the fields that are set.
DocumentRequest DocumentsScreen::request() const {
  DocumentRequest request;
  request.orgId = orgId_;
  request.query.entityType = unlessEmpty(owner_);
  request.query.entityId = searchText();
  request.query.documentType = unlessEmpty(kind_);
  return request;
}

void DocumentsScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  showTexts(language);
  reference_.setLabel(tr("docsSearchByReference", language));
  search_.set_placeholder_text(tr("docsSearchByReference", language));
  buildChips(language);
  buildKindFilter(language);
  // Stored before the list is built, since the callback below reads the member, and openDocument()
  // passes it on when a card is tapped later.
  manage_ = ref_.watch(hasOrgPermissionProvider(std::string("maintenance.manage")));
  if (showOrganisationList([this] { return manage_; })) buildList(request(), language);
}

void DocumentsScreen::buildChips(const std::string& language) {
  fillFilterChips(
      chips_, {std::begin(kOwnerChips), std::end(kOwnerChips)},
      [&](const std::string& value) {
        return value.empty() ? tr("devicesAll", language) : documentEntityLabel(language, value);
      },
      "docs-owner-", owner_,
      [this](const std::string& value) {
        owner_ = value;  // any chip, selected or not, sets the filter
        ref_.rebuild();
      });
}

// builtGeneration_ starts at -1 and generation_ at 0, so the first build makes the field.
// showAll() then moves generation_ to 1, and the next build replaces it with docs-paper-filter-1.
// A new language also replaces it, as the option texts are fixed when added.
void DocumentsScreen::buildKindFilter(const std::string& language) {
  // The field is kept while the user works with it, and built afresh after a reset.
  if (builtGeneration_ == generation_ && builtKindLanguage_ == language) return;
  builtGeneration_ = generation_;
  builtKindLanguage_ = language;
  auto& dropdown = *Gtk::make_managed<fw::ui::Dropdown>("docs-paper-filter-" + std::to_string(generation_),
                                                        tr("docsWhichPaper", language));
  dropdown.addOption("", tr("devicesAll", language));
  for (const std::string& kind : documentKinds()) dropdown.addOption(kind, documentKindLabel(language, kind));
  // Restores the choice after a language change. It comes before the handler is connected, so
  // restoring does not ask for another rebuild.
  dropdown.setSelected(kind_);
  dropdown.combo().set_hexpand(true);
  dropdown.signalChanged().connect([this, &dropdown] {
    kind_ = dropdown.selected();
    ref_.rebuild();
  });
  kindFilter_ = &dropdown;
  kindSlot_.display(dropdown, false);
  dropdown.show_all();
}

void DocumentsScreen::buildList(const DocumentRequest& request, const std::string& language) {
  const bool filtered = request.query.entityType || request.query.entityId || request.query.documentType;
  showPages<FleetDocument>(
      fleetDocumentsProvider, pages_, request, kPageSize, [](DocumentRequest& page, int n) { page.query.page = n; },
      filtered, language, [this] { showAll(); },
      [this](const FleetDocument& document) -> Gtk::Widget* {
        // The tap comes long after this callback has returned, so the id is copied instead of
        // keeping a reference to the document.
        const std::string id = document.id;
        return Gtk::make_managed<DocumentCard>(container_, router_, document, [this, id] { openDocument(id); });
      });
}

void DocumentsScreen::showAll() {
  search_.set_text("");
  owner_.clear();
  kind_.clear();
  // Clearing kind_ alone would leave the kept drop-down showing the old choice; the new generation
  // makes the next build replace it.
  ++generation_;
  ref_.rebuild();
}

void DocumentsScreen::openCreate() {
  // Without an organisation id there is nothing to store a paper under, so the call does nothing.
  if (!orgId_ || orgId_->empty()) return;
  try {
    // The sheet invalidates the list itself when it stores a paper.
    fw::spawn(ignoreResult(showDocumentCreateSheet(*this, container_, *orgId_)), kLogPrefix);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the create sheet did not open: ") + e.what());
  }
}

void DocumentsScreen::openDocument(const std::string& id) {
  try {
    showDocumentSheet(*this, container_, id, manage_);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the paper sheet did not open: ") + e.what());
  }
}

fw::Task<void> DocumentsScreen::refresh(DocumentsScreen* self, DocumentRequest request) {
  return self->refreshPages(fleetDocumentsProvider, self->pages_, std::move(request));
}

}  // namespace app
