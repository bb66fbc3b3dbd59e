#include "features/documents/documents_screen.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <text/trimmed_text.h>
#include <ui/chip.h>
#include <ui/dropdown.h>
#include <ui/lucide.h>
#include <ui/release_child.h>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/ops_app_bar.h"
#include "components/watch_pages.h"
#include "data/documents/document_kinds.h"
#include "data/documents/document_labels.h"
#include "data/documents/fleet_document_providers.h"
#include "data/orgs/org_providers.h"
#include "features/documents/document_card.h"
#include "features/documents/document_create_sheet.h"
#include "features/documents/document_detail_sheet.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "documents: ";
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
  search_.set_icon_from_icon_name("window-close-symbolic", Gtk::ENTRY_ICON_SECONDARY);
  followSubmittedSearch(search_, [this] { ref_.rebuild(); });
  reference_.set_name("docs-reference-filter");
  filters_.set_margin_start(16);
  filters_.set_margin_end(16);
  filters_.set_margin_top(8);
  filters_.pack_start(chipScroller_, Gtk::PACK_SHRINK);
  filters_.pack_start(kindSlot_, Gtk::PACK_SHRINK);
  filters_.pack_start(reference_, Gtk::PACK_SHRINK);
  styleListAddButton(add_, "docs-add");  // only for a manager with an organisation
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
  fillFilterChips(
      chips_, {std::begin(kOwnerChips), std::end(kOwnerChips)},
      [&](const std::string& value) {
        return value.empty() ? tr("devicesAll", language) : documentEntityLabel(language, value);
      },
      "docs-owner-", owner_, [this](const std::string& value) {
        owner_ = value;  // any chip, selected or not, sets the filter
        ref_.rebuild();
      });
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
  const auto paged = watchPages<FleetDocument>(kPageSize, pages_.of(request), [&](int n) {
    DocumentRequest page = request;
    page.query.page = n;
    return ref_.watch(fleetDocumentsProvider(page));
  });
  static constexpr PagedListLook kLook{"documents-list", 10,         "docsEmpty", "docsNoMatch",
                                       "docs-show-all",  kLogPrefix, "the papers did not load"};
  const bool filtered = request.query.entityType || request.query.entityId || request.query.documentType;
  showPagedList<FleetDocument>(
      list_, container_, paged, filtered, language, kLook,
      {.retry = [this] { container_.invalidate(fleetDocumentsProvider); },
       .showAll = [this] { showAll(); },
       .more = pages_.oneMore(request, [this] { ref_.rebuild(); }),
       .pull = [this, request] { fw::spawn(refresh(this, request), kLogPrefix); }},
      [this](const FleetDocument& document) -> Gtk::Widget* {
        const std::string id = document.id;
        return Gtk::make_managed<DocumentCard>(container_, router_, document, [this, id] { openDocument(id); });
      });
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
  return refreshPagedList(&self->container_, &fleetDocumentsProvider, &self->pages_, std::move(request),
                          [self] { self->ref_.rebuild(); }, self->lifetime_.cancellable(), kLogPrefix,
                          "the papers were not refreshed");
}

}  // namespace app
