#pragma once

#include <async/task.h>
#include <gtkmm/box.h>

#include <string>

#include "components/filtered_list_screen.h"
#include "components/more_details.h"
#include "components/paged_list.h"
#include "components/view_slot.h"
#include "data/documents/document_query.h"

namespace fw {
class Router;
namespace ui {
class Dropdown;
}
}  // namespace fw

namespace app {

// The screen of "/more/documents": the effective organisation's papers, 200 to a page,
// filtered by owner (five chips), kind (a drop-down rebuilt afresh after a reset) and an
// owner reference searched on Enter or its clear button (not while typing). Page counts
// are remembered per first-page request while the screen lives; pulling down goes back
// to one page. A card opens the detail sheet; a manager with an organisation adds papers.
// Widget names: documents-screen, documents-bar, docs-owner-<type or "all">,
// docs-paper-filter-<generation> (its combo <name>-combo), docs-reference-filter,
// docs-reference-search, documents-list, docs-show-all, docs-add, and the cards'.
class DocumentsScreen : public FilteredListScreen {
 public:
  static constexpr int kPageSize = DocumentQuery::kPageSize;

  // The container and the router must outlive the screen.
  DocumentsScreen(fw::ProviderContainer& container, fw::Router& router);

  // The request of the first page as the filters now stand.
  DocumentRequest request() const;
  int filterGeneration() const { return generation_; }

  static fw::Task<void> refresh(DocumentsScreen* self, DocumentRequest request);

 private:
  void build() override;
  void buildChips(const std::string& language);
  void buildKindFilter(const std::string& language);
  void buildList(const DocumentRequest& request, const std::string& language);
  void showAll();
  void openCreate() override;
  void openDocument(const std::string& id);

  std::string owner_;
  std::string kind_;
  int generation_ = 0;
  int builtGeneration_ = -1;
  std::string builtKindLanguage_;
  bool manage_ = false;
  PageCounts<DocumentRequest> pages_;
  ViewSlot kindSlot_;
  fw::ui::Dropdown* kindFilter_ = nullptr;
  MoreDetails reference_;
};

}  // namespace app
