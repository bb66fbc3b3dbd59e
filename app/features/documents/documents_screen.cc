#include "features/documents/documents_screen.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <text/trimmed_text.h>
#include <ui/centred_column.h>
#include <ui/chip.h>
#include <ui/dropdown.h>
#include <ui/lucide.h>
#include <ui/release_child.h>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/load_more_row.h"
#include "components/ops_app_bar.h"
#include "components/pull_list.h"
#include "components/watch_pages.h"
#include "data/documents/document_kinds.h"
#include "data/documents/document_labels.h"
#include "data/documents/fleet_document_providers.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "features/documents/document_card.h"
#include "features/documents/document_create_sheet.h"
#include "features/documents/document_detail_sheet.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "documents: ";
constexpr int kContentWidth = 720;
const char* const kOwnerChips[] = {"", "driver", "vehicle", "customer", "other"};

fw::Task<void> ignoreResult(fw::Task<bool> showing) { co_await std::move(showing); }

std::optional<std::string> unlessEmpty(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

DocumentsScreen::DocumentsScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_(opsAppBar("documents-bar", tr("docsTitle", container.read(localeProvider)))),
      reference_(tr("docsSearchByReference", container.read(localeProvider)), {&search_}),
      add_(tr("docsAdd", container.read(localeProvider)), fw::ui::ActionButton::Kind::fab, fw::ui::lucide::plus),
      ref_(container, [this] { build(); }) {
  set_name("documents-screen");
  applyFixedStyle(*this, "* { background-color: #0F172A; }");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  chipScroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  chipScroller_.add(chips_);
  chipScroller_.set_size_request(-1, 48);
  search_.set_name("docs-reference-search");
  search_.set_icon_from_icon_name("system-search-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  search_.set_icon_from_icon_name("window-close-symbolic", Gtk::ENTRY_ICON_SECONDARY);
  // The list follows Enter and the clear button, not the typing.
  search_.signal_activate().connect([this] { ref_.rebuild(); });
  search_.signal_icon_release().connect([this](Gtk::EntryIconPosition position, const GdkEventButton*) {
    if (position != Gtk::ENTRY_ICON_SECONDARY) return;
    search_.set_text("");
    ref_.rebuild();
  });
  reference_.set_name("docs-reference-filter");
  filters_.set_margin_start(16);
  filters_.set_margin_end(16);
  filters_.set_margin_top(8);
  filters_.pack_start(chipScroller_, Gtk::PACK_SHRINK);
  filters_.pack_start(kindSlot_, Gtk::PACK_SHRINK);
  filters_.pack_start(reference_, Gtk::PACK_SHRINK);
  add_.set_name("docs-add");
  add_.set_no_show_all(true);  // only for a manager with an organisation
  add_.set_halign(Gtk::ALIGN_END);
  add_.set_valign(Gtk::ALIGN_END);
  add_.set_margin_end(20);
  add_.set_margin_bottom(20);
  applyFixedStyle(add_, "* { background-color: #F79527; background-image: none; color: #FFFFFF; font-weight: bold; }");
  add_.signal_clicked().connect([this] { openCreate(); });
  overlay_.add(list_);
  overlay_.add_overlay(add_);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(filters_, Gtk::PACK_SHRINK);
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

DocumentRequest DocumentsScreen::request() const {
  DocumentRequest request;
  request.orgId = orgId_;
  request.query.entityType = unlessEmpty(owner_);
  request.query.entityId = unlessEmpty(fw::trimmedText(search_.get_text().raw()));
  request.query.documentType = unlessEmpty(kind_);
  return request;
}

void DocumentsScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("docsTitle", language));
  reference_.setLabel(tr("docsSearchByReference", language));
  search_.set_placeholder_text(tr("docsSearchByReference", language));
  buildChips(language);
  buildKindFilter(language);
  orgId_ = ref_.watch(effectiveOrgIdProvider);
  manage_ = ref_.watch(hasOrgPermissionProvider(std::string("maintenance.manage")));
  const bool hasOrg = orgId_ && !orgId_->empty();
  add_.set_visible(hasOrg && manage_);
  if (!hasOrg) return list_.display(*Gtk::make_managed<LiveEmpty>(container_, "emptyOrgs"));
  buildList(request(), language);
}

void DocumentsScreen::buildChips(const std::string& language) {
  fw::ui::releaseChildren(chips_);
  for (const char* type : kOwnerChips) {
    const std::string value = type;
    const std::string label = value.empty() ? tr("devicesAll", language) : documentEntityLabel(language, value);
    auto* chip = Gtk::make_managed<fw::ui::Chip>(label);
    chip->set_name("docs-owner-" + (value.empty() ? std::string("all") : value));
    chip->setSelected(value == owner_);
    chip->signal_toggled().connect([this, value] {
      owner_ = value;  // any chip, selected or not, sets the filter
      ref_.rebuild();
    });
    chips_.pack_start(*chip, Gtk::PACK_SHRINK);
  }
  chips_.show_all();
}

void DocumentsScreen::buildKindFilter(const std::string& language) {
  // The field is kept while the user works with it, and built afresh after a reset.
  if (builtGeneration_ == generation_ && builtKindLanguage_ == language) return;
  builtGeneration_ = generation_;
  builtKindLanguage_ = language;
  auto& dropdown = *Gtk::make_managed<fw::ui::Dropdown>("docs-paper-filter-" + std::to_string(generation_),
                                                        tr("docsWhichPaper", language));
  dropdown.addOption("", tr("devicesAll", language));
  for (const std::string& kind : documentKinds()) dropdown.addOption(kind, documentKindLabel(language, kind));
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
  const auto found = pages_.find(request);
  const int pages = found == pages_.end() ? 1 : found->second;
  const auto paged = watchPages<FleetDocument>(kPageSize, pages, [&](int n) {
    DocumentRequest page = request;
    page.query.page = n;
    return ref_.watch(fleetDocumentsProvider(page));
  });
  if (!paged.firstPage.hasValue()) {
    if (paged.firstPage.hasError()) {
      logUnlessCancelled(kLogPrefix, "the papers did not load", paged.firstPage.exception());
      return list_.display(
          *Gtk::make_managed<LiveError>(container_, [this] { container_.invalidate(fleetDocumentsProvider); }));
    }
    return list_.display(*Gtk::make_managed<LiveLoading>(container_));
  }
  if (paged.rows.empty()) {
    const bool filtered = request.query.entityType || request.query.entityId || request.query.documentType;
    if (!filtered) return list_.display(*Gtk::make_managed<LiveEmpty>(container_, "docsEmpty"));
    auto& empty = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    empty.pack_start(*Gtk::make_managed<LiveEmpty>(container_, "docsNoMatch"), Gtk::PACK_SHRINK);
    auto& all =
        *Gtk::make_managed<fw::ui::ActionButton>(tr("filterShowAll", language), fw::ui::ActionButton::Kind::outlined);
    all.set_name("docs-show-all");
    all.set_size_request(160, 48);
    all.set_halign(Gtk::ALIGN_CENTER);
    all.signal_clicked().connect([this] { showAll(); });
    empty.pack_start(all, Gtk::PACK_SHRINK);
    empty.show_all();
    return list_.display(empty);
  }
  auto& column = *Gtk::make_managed<fw::ui::CentredColumn>(kContentWidth, 10);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(4);
  column.set_margin_bottom(96);  // room for the add button over the last card
  for (const FleetDocument& document : paged.rows) {
    const std::string id = document.id;
    column.pack_start(
        *Gtk::make_managed<DocumentCard>(container_, router_, document, [this, id] { openDocument(id); }),
        Gtk::PACK_SHRINK);
  }
  if (paged.hasMore || paged.loadingMore)
    column.pack_start(*Gtk::make_managed<LoadMoreRow>(container_, paged,
                                                      [this, request, pages] {
                                                        pages_[request] = pages + 1;
                                                        ref_.rebuild();
                                                      }),
                      Gtk::PACK_SHRINK);
  list_.display(
      pullList("documents-list", column, [this, request] { fw::spawn(refresh(this, request), kLogPrefix); }));
}

void DocumentsScreen::showAll() {
  search_.set_text("");
  owner_.clear();
  kind_.clear();
  ++generation_;
  ref_.rebuild();
}

void DocumentsScreen::openCreate() {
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
  fw::ProviderContainer* container = &self->container_;
  self->pages_.erase(request);
  container->invalidate(fleetDocumentsProvider);
  self->ref_.rebuild();
  try {
    fw::Task<std::vector<FleetDocument>> settled =
        awaitSettled(*container, fleetDocumentsProvider(request), self->lifetime_.cancellable());
    co_await std::move(settled);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the papers were not refreshed", std::current_exception());
  }
}

}  // namespace app
