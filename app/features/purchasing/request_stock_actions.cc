/*
 * Offers the stock manager's next step on a request and carries it out. stockActionsOffer turns
 * the status, source and lines into flags, and build makes the matching buttons. An action goes
 * through run, which drops it while another is busy, to running, which awaits the call and then
 * refreshes. Taking from stock first opens shelf pickers, one after another, for the lines without
 * a stock item, and sends the picks with the call. The coroutines may outlive their widget, so
 * they test the lifetime token after a wait before touching it.
 */
#include "features/purchasing/request_stock_actions.h"

#include <async/spawn.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <log/debug_log.h>
#include <state/provider_container.h>
#include <text/trimmed_text.h>
#include <ui/action_button.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>

#include <any>
#include <stdexcept>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_loading.h"
#include "components/modal_closed.h"
#include "components/office/purchase_attachments_section.h"
#include "components/supply/big_button.h"
#include "components/supply/supply_actions.h"
#include "components/supply/supply_tiles.h"
#include "data/office/office_providers.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"
#include "data/supply/supply_providers.h"
#include "features/purchasing/purchase_flow_screens.h"
#include "navigation/router/route_opening.h"

namespace app::supply {

namespace {

constexpr const char* kLogPrefix = "stock actions: ";
constexpr std::uint32_t kGreen = 0x16A34A;

}  // namespace

// A stock_check request with one stock line and one other gets the question but not takeFromStock,
// since all lines must be stock lines. A received one with the same lines gets the handover with
// photos, since a single stock line is enough; if its source is low_stock it gets nothing.
StockActionsOffer stockActionsOffer(const PurchaseRequest& request) {
  StockActionsOffer offer;
  const auto& lines = request.lines;
  if (request.status == "stock_check") {
    offer.onShelfQuestion = true;
    offer.takeFromStock = std::all_of(lines.begin(), lines.end(), isStockLine);
  } else if (request.status == "received" && request.source != "low_stock") {
    offer.handover = true;
    offer.handoverPhotos = std::any_of(lines.begin(), lines.end(), isStockLine);
  }
  return offer;
}

RequestStockActions::RequestStockActions(fw::ProviderContainer& container, PurchaseRequest request)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10),
      container_(container),
      request_(std::move(request)),
      ref_(container, [this] { build(); }) {
  set_name("stock-actions");
  ref_.rebuild();
}

void RequestStockActions::build() {
  const std::string language = ref_.watch(localeProvider);
  for (Gtk::Widget* child : get_children()) Gtk::Box::remove(*child);
  // The buttons just removed were managed and are gone, so their pointers are cleared before an
  // early return can leave refreshBusy with stale ones.
  inStock_ = nullptr;
  ask_ = nullptr;
  handover_ = nullptr;
  // Shown by this section alone, so that a parent's show_all cannot bring it back empty.
  set_no_show_all(true);
  const StockActionsOffer offer = stockActionsOffer(request_);
  if (!canOpenRoute(ref_, "/supply/serve") || (!offer.onShelfQuestion && !offer.handover)) {
    hide();
    return;
  }
  if (offer.onShelfQuestion) {
    auto& question = clippedLabel(tr("flowIsOnShelf", language), 2, "font-size: 14pt; font-weight: 700;");
    question.set_name("stock-on-shelf");
    question.set_halign(Gtk::ALIGN_CENTER);
    question.set_xalign(0.5);
    pack_start(question, Gtk::PACK_SHRINK);
    if (offer.takeFromStock) {
      auto& inStock = *Gtk::make_managed<BigButton>(
          "stock-in-stock", tr("flowInStock", language),
          [this] {
            // busy_ stays false while the pickers are open, so picking_ is what stops a second tap
            // from starting another round of them.
            if (!busy_ && !picking_) fw::spawn(takingFromStock(this, lifetime_.token()), kLogPrefix);
          },
          std::nullopt, busy_, kGreen);
      inStock_ = &inStock;
      pack_start(inStock, Gtk::PACK_SHRINK);
    }
    auto& ask =
        *Gtk::make_managed<fw::ui::ActionButton>(tr("flowAskToBuy", language), fw::ui::ActionButton::Kind::outlined);
    ask.set_name("stock-ask-to-buy");
    ask.set_sensitive(!busy_);
    ask.signal_clicked().connect([this] {
      const std::string id = request_.id;
      fw::ProviderContainer* container = &container_;
      run([container, id] { return container->read(supplyApiProvider)->askToBuy(id); }, "flowAskedToBuy");
    });
    ask_ = &ask;
    pack_start(ask, Gtk::PACK_SHRINK);
  }
  if (offer.handover) {
    // With no photo needed the button is not held. Otherwise it is held while the attachments have
    // no value and until one of kind handover_photo is among them; other kinds do not count.
    photoHeld_ = true;
    if (offer.handoverPhotos) {
      office::PurchaseAttachmentsInputs photos;
      photos.parent = office::PurchaseAttachmentParent::request;
      photos.parentId = request_.id;
      photos.kind = "handover_photo";
      photos.titleKey = "flowOutPhotos";
      photos.canAdd = true;
      photos.addLabelKey = "flowOutPhotoTake";
      pack_start(*Gtk::make_managed<office::PurchaseAttachmentsSection>(container_, photos), Gtk::PACK_SHRINK);
      photoHeld_ = false;
      const auto attachments =
          ref_.watch(office::purchaseAttachmentsProvider({request_.id, office::PurchaseAttachmentParent::request}));
      if (attachments.hasValue())
        for (const office::PurchaseAttachment& attachment : attachments.requireValue())
          if (attachment.kind == "handover_photo") photoHeld_ = true;
    }
    auto& handover = *Gtk::make_managed<BigButton>(
        "stock-handover", tr("flowHandover", language),
        [this] {
          const std::string id = request_.id;
          fw::ProviderContainer* container = &container_;
          run([container, id] { return container->read(supplyApiProvider)->handover(id); }, "flowHandoverDone");
        },
        std::nullopt, busy_, kGreen);
    handover_ = &handover;
    handover.set_sensitive(!busy_ && photoHeld_);
    pack_start(handover, Gtk::PACK_SHRINK);
  }
  // The section ignores show_all on itself because of the flag set above, so its children are
  // shown one by one and then the section.
  for (Gtk::Widget* child : get_children()) child->show_all();
  show();
}

void RequestStockActions::run(std::function<fw::Task<void>()> action, std::string messageKey) {
  if (busy_) return;
  fw::spawn(running(this, lifetime_.token(), std::move(action), std::move(messageKey)), kLogPrefix);
}

fw::Task<void> RequestStockActions::running(RequestStockActions* self, fw::LifetimeToken alive,
                                            std::function<fw::Task<void>()> action, std::string messageKey) {
  const std::string language = self->container_.read(localeProvider);
  // The container pointer and the id are copied out before the wait, because self may be destroyed
  // during it.
  fw::ProviderContainer* container = &self->container_;
  const std::string id = self->request_.id;
  self->busy_ = true;
  self->refreshBusy();
  std::exception_ptr failure;
  try {
    fw::Task<void> acting = action();
    co_await std::move(acting);
  } catch (...) {
    failure = std::current_exception();
  }
  // Runs before the liveness test: the action went through, so other views must load the requests
  // again even if this section was closed meanwhile. A refused action refreshes nothing.
  if (!failure) refreshAll(*container, id);
  if (!alive) co_return;
  if (failure) {
    fw::logFailure(kLogPrefix, "the action was refused", failure);
    showSupplySnack(*self, supplyErrorText(language, failure), true);
  } else {
    showSupplySnack(*self, tr(messageKey, language));
  }
  self->busy_ = false;
  self->refreshBusy();
}

// Updates the existing buttons without a build; a pointer is null when its button was not offered.
// The end of an action does not free the handover button while its photo is still missing.
void RequestStockActions::refreshBusy() {
  if (inStock_) inStock_->setBusy(busy_);
  if (ask_) ask_->set_sensitive(!busy_);
  if (handover_) {
    handover_->setBusy(busy_);
    handover_->set_sensitive(!busy_ && photoHeld_);
  }
}

fw::Task<void> RequestStockActions::takingFromStock(RequestStockActions* self, fw::LifetimeToken alive) {
  fw::ProviderContainer* container = &self->container_;
  // A copy in the coroutine frame, so the loop's line stays valid when the section is destroyed
  // while a picker is open.
  const PurchaseRequest request = self->request_;
  fw::Json matches = fw::Json::array();
  self->picking_ = true;
  for (const PurchaseRequestLine& line : request.lines) {
    // Lines that already name a stock item are neither asked about nor sent. With three lines of
    // which the first has an item, two pickers open in turn and matches ends with two entries;
    // when all have one, no picker opens and matches is an empty array.
    if (line.stockItemId) continue;
    fw::Task<std::optional<StockItem>> picking = pickShelfItem(*self, *container, line.description);
    const std::optional<StockItem> picked = co_await std::move(picking);
    if (!alive) co_return;
    // A dismissed picker stops the whole action, silently.
    if (!picked) {
      self->picking_ = false;
      co_return;
    }
    matches.push_back(fw::Json{{"lineId", line.id}, {"stockItemId", picked->id}});
  }
  self->picking_ = false;
  const std::string id = request.id;
  self->run([container, id, matches] { return container->read(supplyApiProvider)->inStock(id, matches); },
            "flowInStockDone");
}

ShelfPicker::ShelfPicker(fw::ProviderContainer& container, std::string search, fw::ui::ModalLayer* layer)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10), container_(container), layer_(layer) {
  set_name("shelf-picker");
  set_size_request(-1, 360);
  set_margin_start(16);
  set_margin_end(16);
  set_margin_top(16);
  set_margin_bottom(16);
  const std::string language = container.read(localeProvider);
  pack_start(clippedLabel(tr("flowPickShelf", language), 1, "font-size: 15pt; font-weight: 800;"), Gtk::PACK_SHRINK);
  field_.set_name("shelf-search");
  field_.set_text(search);
  field_.set_icon_from_icon_name("system-search-symbolic");
  field_.signal_activate().connect([this] { this->search(fw::trimmedText(field_.get_text().raw())); });
  pack_start(field_, Gtk::PACK_SHRINK);
  pack_start(results_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // The bare name is the parameter, which hides the method, hence this->. The field took its text
  // earlier because the move may empty the string.
  this->search(std::move(search));
}

void ShelfPicker::search(std::string text) {
  ++generation_;
  results_.display(*Gtk::make_managed<LiveLoading>(container_));
  fw::spawn(searching(this, lifetime_.token(), std::move(text)), kLogPrefix);
}

fw::Task<void> ShelfPicker::searching(ShelfPicker* self, fw::LifetimeToken alive, std::string text) {
  const int generation = self->generation_;
  std::vector<StockItem> items;
  try {
    fw::Task<std::vector<StockItem>> finding =
        self->container_.read(supplyApiProvider)->stockItems(text, false, alive.cancellable());
    items = co_await std::move(finding);
  } catch (...) {
    // A search cut off by the end of the picker is not logged. A failure while the picker lives is
    // logged and leaves the list empty, as if nothing was found.
    if (!alive) co_return;
    fw::logFailure(kLogPrefix, "the shelf search failed", std::current_exception());
  }
  // The constructor's search has number 1; if the user starts number 2 before its answer arrives,
  // 1 differs from 2 and the late answer is dropped. The token is tested first, since generation_
  // is read through self.
  if (!alive || generation != self->generation_) co_return;
  self->show(items);
}

void ShelfPicker::show(const std::vector<StockItem>& items) {
  const std::string language = container_.read(localeProvider);
  if (items.empty()) {
    auto& none = clippedLabel(tr("flowShelfNone", language), 2, "color: #6B7280;");
    none.set_name("shelf-none");
    none.show();
    return results_.display(none);
  }
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  for (const StockItem& item : items) {
    auto& row = *Gtk::make_managed<Gtk::Button>();
    row.set_name("shelf-item-" + item.id);
    row.set_relief(Gtk::RELIEF_NONE);
    auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    line.pack_start(clippedLabel(item.name, 1, ""), Gtk::PACK_EXPAND_WIDGET);
    const std::string unit = supUnitLabel(language, item.unit);
    line.pack_end(clippedLabel(formatQty(item.quantity) + " " + unit, 1, "font-weight: 700;"), Gtk::PACK_SHRINK);
    row.add(line);
    // The item is captured by copy, as the vector dies with the search that filled it. It must
    // close the layer as a StockItem, the type pickShelfItem casts back to; another type would
    // read as no pick.
    row.signal_clicked().connect([this, item] {
      if (layer_) layer_->close(item);
    });
    column.pack_start(row, Gtk::PACK_SHRINK);
  }
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.add(column);
  scroller.show_all();
  results_.display(scroller);
}

fw::Task<std::optional<StockItem>> pickShelfItem(Gtk::Widget& context, fw::ProviderContainer& container,
                                                 std::string search) {
  auto* host = fw::ui::WindowHost::of(context);
  // Without a window host the answer is none at once, which takingFromStock treats like a
  // dismissed picker.
  if (!host) co_return std::nullopt;
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  fw::ui::BottomSheet& sheet = host->openSheet(*content);
  // The picker needs the sheet it will close, and the sheet needs contents to open, so an empty
  // box goes in first and the picker is added after.
  content->pack_start(*Gtk::make_managed<ShelfPicker>(container, std::move(search), &sheet), Gtk::PACK_EXPAND_WIDGET);
  content->show_all();
  fw::Task<std::any> closing = modalClosed(sheet);
  const std::any value = co_await std::move(closing);
  if (const auto* picked = std::any_cast<StockItem>(&value)) co_return *picked;
  co_return std::nullopt;
}

}  // namespace app::supply
