#include "features/purchase_office/order_form_dialog.h"

#include <async/spawn.h>
#include <gtkmm/entry.h>
#include <gtkmm/expander.h>
#include <gtkmm/scrolledwindow.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <log/debug_log.h>
#include <state/provider_container.h>
#include <text/trimmed_text.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>
#include <ui/release_child.h>
#include <ui/style_class.h>
#include <ui/window_host.h>

#include <algorithm>
#include <any>
#include <cmath>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/office/date_field.h"
#include "components/office/office_conflict_dialog.h"
#include "components/office/office_dialog_style.h"
#include "components/office/office_form_dialog.h"
#include "components/office/office_note.h"
#include "components/office/office_order_line_row.h"
#include "components/office/office_width.h"
#include "components/office/section_title.h"
#include "components/supply/supply_actions.h"
#include "data/office/office_conflict.h"
#include "data/office/office_providers.h"
#include "data/orgs/org_providers.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"

namespace app::office {

namespace {

constexpr const char* kLogPrefix = "order form: ";

}  // namespace

Gtk::Widget* makeOrderLineEditor(fw::ProviderContainer& container, int index, std::shared_ptr<OrderDraftLine> line,
                                 std::function<void()> changed, std::function<void()> remove) {
  auto& holder = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  holder.set_name("order-line-" + std::to_string(index));
  holder.pack_start(*Gtk::make_managed<OrderLineRow>(container, *line, std::move(changed), std::move(remove)),
                    Gtk::PACK_SHRINK);
  return &holder;
}

OrderFormDialog::OrderFormDialog(fw::ProviderContainer& container, std::optional<OrderDetail> order,
                                 std::optional<OfficeDraft> queued)
    : fw::ui::ModalLayer(fw::ui::style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER),
      container_(container),
      order_(std::move(order)),
      queuedKey_(queued ? std::optional(queued->key) : std::nullopt),
      language_(container.read(localeProvider)),
      cancel_(tr("supCancel", language_), fw::ui::ActionButton::Kind::text),
      save_(tr("offSaveDraft", language_), fw::ui::ActionButton::Kind::filled),
      ref_(container, [this] { build(); }) {
  set_name("order-form");
  applyOfficeDialogInset(panel(), *this);
  if (order_) {
    supplierId_ = order_->order.supplierId.empty() ? std::nullopt : std::optional(order_->order.supplierId);
    expectedAt_ = order_->order.expectedAt;
    notes_.get_buffer()->set_text(order_->order.notes.value_or(""));
    for (OrderDraftLine& line : order_->draftLines()) lines_.push_back(std::make_shared<OrderDraftLine>(line));
    version_ = order_->order.version;
  } else if (queued) {
    OrderCreateFields fields = OrderCreateFields::fromBody(queued->body);
    supplierId_ = std::move(fields.supplierId);
    expectedAt_ = std::move(fields.expectedAt);
    notes_.get_buffer()->set_text(fields.notes);
    for (OrderDraftLine& line : fields.lines) lines_.push_back(std::make_shared<OrderDraftLine>(std::move(line)));
  }
  if (lines_.empty()) {
    auto line = std::make_shared<OrderDraftLine>();
    line->quantity = 1;
    lines_.push_back(line);
  }
  title_.set_text(order_   ? supply::trArgs(language_, "offOrderEdit", {{"n", order_->order.number}})
                  : queued ? queued->label
                           : tr("offOrderNew", language_));
  title_.get_style_context()->add_class(fw::ui::style::dialogTitle);
  title_.set_xalign(0);

  auto& column = body();
  column.set_spacing(10);
  column.set_size_request(isOfficeCompact(*this) ? -1 : 640, -1);
  column.pack_start(title_, Gtk::PACK_SHRINK);
  auto& supplierLabel = *Gtk::make_managed<Gtk::Label>(tr("offSupplier", language_) + " *");
  supplierLabel.set_xalign(0);
  column.pack_start(supplierLabel, Gtk::PACK_SHRINK);
  supplier_.set_name("order-form-supplier");
  supplier_.signal_changed().connect([this] {
    const int index = supplier_.get_active_row_number();
    if (filling_ || index < 0 || index >= static_cast<int>(supplierOptions_.size())) return;
    supplierId_ = supplierOptions_[static_cast<std::size_t>(index)].first;
    supplierError_.hide();
  });
  column.pack_start(supplier_, Gtk::PACK_SHRINK);
  column.pack_start(supplierError_, Gtk::PACK_SHRINK);
  noSupplier_.set_text(tr("offNoSupplierYet", language_));
  noSupplier_.set_name("order-form-no-supplier");
  noSupplier_.set_no_show_all(true);
  noSupplier_.set_xalign(0);
  column.pack_start(noSupplier_, Gtk::PACK_SHRINK);

  auto& add = *Gtk::make_managed<fw::ui::ActionButton>(tr("supAddLine", language_), fw::ui::ActionButton::Kind::text,
                                                       fw::ui::lucide::plus);
  add.set_name("order-form-add-line");
  add.signal_clicked().connect([this] {
    auto line = std::make_shared<OrderDraftLine>();
    line->quantity = 1;
    lines_.push_back(line);
    showLines();
  });
  column.pack_start(
      *Gtk::make_managed<SectionTitle>(tr(isOfficeCompact(*this) ? "offItems" : "supLines", language_), &add),
      Gtk::PACK_SHRINK);
  column.pack_start(linesBox_, Gtk::PACK_SHRINK);
  // The lines' message stands under them and goes once every line is right.
  column.pack_start(error_, Gtk::PACK_SHRINK);
  total_.set_name("order-form-total");
  total_.set_xalign(1);
  applyFixedStyle(total_, "label { font-weight: 800; }");
  column.pack_start(total_, Gtk::PACK_SHRINK);

  auto& more = *Gtk::make_managed<Gtk::Expander>(tr("moreDetails", language_));
  more.set_name("order-form-more");
  auto& details = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  std::optional<Glib::Date> day;
  if (expectedAt_)
    day = Glib::Date(static_cast<Glib::Date::Day>(expectedAt_->get_day_of_month()),
                     static_cast<Glib::Date::Month>(expectedAt_->get_month()),
                     static_cast<Glib::Date::Year>(expectedAt_->get_year()));
  details.pack_start(*Gtk::make_managed<DateField>(
                         "order-form-expected", language_, tr("offExpected", language_), day,
                         [this](std::optional<Glib::Date> picked) {
                           expectedAt_ = picked
                                             ? std::optional(Glib::DateTime::create_local(
                                                   picked->get_year(), picked->get_month(), picked->get_day(), 0, 0, 0))
                                             : std::nullopt;
                         },
                         true),
                     Gtk::PACK_SHRINK);
  auto& notesLabel = *Gtk::make_managed<Gtk::Label>(tr("offNotes", language_));
  notesLabel.set_xalign(0);
  details.pack_start(notesLabel, Gtk::PACK_SHRINK);
  notes_.set_name("order-form-notes");
  notes_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  notes_.set_size_request(-1, 48);
  notes_.get_buffer()->signal_changed().connect([this] {
    auto buffer = notes_.get_buffer();
    if (buffer->get_char_count() > 2000) buffer->erase(buffer->get_iter_at_offset(2000), buffer->end());
  });
  details.pack_start(notes_, Gtk::PACK_SHRINK);
  more.add(details);
  more.set_expanded(expectedAt_.has_value() || !fw::trimmedText(notes_.get_buffer()->get_text().raw()).empty());
  column.pack_start(more, Gtk::PACK_SHRINK);
  if (!order_ && !isOfficeCompact(*this))
    column.pack_start(*Gtk::make_managed<OfficeNote>(tr("offOrderQueueNote", language_)), Gtk::PACK_SHRINK);

  cancel_.set_name("order-form-cancel");
  save_.set_name("order-form-save");
  save_.setLabel(tr(isOfficeCompact(*this) ? "offSaveDraftPlain" : "offSaveDraft", language_));
  cancel_.signal_clicked().connect([this] { close(); });
  save_.signal_clicked().connect([this] { save(); });
  actions_.set_halign(Gtk::ALIGN_END);
  actions_.pack_start(cancel_, Gtk::PACK_SHRINK);
  actions_.pack_start(save_, Gtk::PACK_SHRINK);
  column.pack_start(actions_, Gtk::PACK_SHRINK);
  showLines();
  show_all_children();
  ref_.rebuild();
  focusPanel();
}

void OrderFormDialog::build() {
  const auto loaded = ref_.watch(officeSuppliersProvider);
  supplierOptions_.clear();
  bool chosenListed = false;
  if (const auto& value = loaded.valueOrNull())
    for (const Supplier& s : value->data)
      if (s.isActive || (supplierId_ && s.id == *supplierId_)) {
        supplierOptions_.emplace_back(s.id, s.name);
        chosenListed = chosenListed || (supplierId_ && s.id == *supplierId_);
      }
  if (!chosenListed && supplierId_ && order_ && order_->order.supplierId == *supplierId_)
    supplierOptions_.emplace_back(*supplierId_, order_->order.supplierName.value_or("—"));
  else if (!chosenListed && supplierId_ && queuedKey_)
    supplierOptions_.emplace_back(*supplierId_, "—");  // a queued order's supplier, kept chosen
  filling_ = true;
  supplier_.remove_all();
  int active = -1;
  for (std::size_t i = 0; i < supplierOptions_.size(); ++i) {
    supplier_.append(supplierOptions_[i].second);
    if (supplierId_ && supplierOptions_[i].first == *supplierId_) active = static_cast<int>(i);
  }
  supplier_.set_active(active);
  filling_ = false;
  showSupplierNote(loaded.hasValue(), loaded.exception());
}

// An empty menu always says why: no supplier yet, or the suppliers could not be loaded
// (offline before they were ever loaded on this computer, so with no saved copy either).
void OrderFormDialog::showSupplierNote(bool loaded, const std::exception_ptr& failure) {
  if (!supplierOptions_.empty()) {
    noSupplier_.set_visible(false);
    return;
  }
  if (failure) {
    if (failure != suppliersFailure_) logUnlessCancelled("office: ", "the suppliers were not loaded", failure);
    suppliersFailure_ = failure;
    noSupplier_.set_text(isConnectivityError(failure) ? tr("offSuppliersNotKept", language_)
                                                      : officeErrorText(language_, failure));
    noSupplier_.set_visible(true);
    return;
  }
  noSupplier_.set_text(tr("offNoSupplierYet", language_));
  noSupplier_.set_visible(loaded);
}

void OrderFormDialog::setSupplier(const std::string& id) {
  supplierId_ = id;
  supplierError_.hide();
  ref_.rebuild();
}

void OrderFormDialog::showLines() {
  // deleted once the loop turns: the press being handled may be one of their buttons'
  fw::ui::releaseChildren(linesBox_);
  const bool removable = lines_.size() >= 2;
  int index = 0;
  for (const std::shared_ptr<OrderDraftLine>& line : lines_) {
    std::function<void()> remove;
    if (removable)
      remove = [this, weak = std::weak_ptr<OrderDraftLine>(line)] {
        // after the click has been handled: the row goes with the redraw
        Glib::signal_idle().connect_once([this, weak, alive = std::weak_ptr<bool>(alive_)] {
          if (alive.expired()) return;
          std::erase_if(lines_, [&](const std::shared_ptr<OrderDraftLine>& l) { return l == weak.lock(); });
          showLines();
        });
      };
    linesBox_.pack_start(*makeOrderLineEditor(
                             container_, index++, line, [this] { showTotal(); }, std::move(remove)),
                         Gtk::PACK_SHRINK);
  }
  linesBox_.show_all();
  showTotal();
}

void OrderFormDialog::showTotal() {
  double sum = 0;
  for (const auto& line : lines_) sum += line->quantity * line->unitPrice;
  total_.set_text(tr("offTotalHt", language_) + ": " + supply::formatDzd(std::isfinite(sum) ? sum : 0));
  if (std::all_of(lines_.begin(), lines_.end(), [](const auto& line) { return line->isValid(); })) error_.hide();
}

std::string OrderFormDialog::supplierName() const {
  for (const auto& [id, name] : supplierOptions_)
    if (supplierId_ && id == *supplierId_) return name;
  return "—";
}

bool OrderFormDialog::on_key_press_event(GdkEventKey* event) {
  if (isOfficeSaveKey(event)) {
    if (!busy_) save();
    return true;
  }
  return fw::ui::ModalLayer::on_key_press_event(event);
}

void OrderFormDialog::save() {
  if (busy_) return;
  const auto showError = [this](FieldErrorLine& beside, const char* key) { beside.say(tr(key, language_)); };
  bool valid = true;
  if (!supplierId_) {
    showError(supplierError_, "offPickSupplier");
    valid = false;
  }
  if (!std::all_of(lines_.begin(), lines_.end(), [](const auto& line) { return line->isValid(); })) {
    showError(error_, "supLineInvalid");
    valid = false;
  }
  if (!valid) return;
  busy_ = true;
  error_.hide();
  cancel_.set_sensitive(false);
  save_.set_sensitive(false);
  fw::spawn(saving(this), kLogPrefix);
}

fw::Task<void> OrderFormDialog::saving(OrderFormDialog* self) {
  std::weak_ptr<bool> alive = self->alive_;
  fw::ProviderContainer* container = &self->container_;
  const std::string language = self->language_;
  std::shared_ptr<OfficeApi> api = container->read(officeApiProvider);
  std::vector<OrderDraftLine> lines;
  for (const auto& line : self->lines_) lines.push_back(*line);
  const std::string notes = self->notes_.get_buffer()->get_text().raw();
  const bool compact = isOfficeCompact(*self);
  while (true) {
    std::exception_ptr failure;
    try {
      if (self->queuedKey_) {
        fw::Json body = buildOrderCreatePayload(container->read(effectiveOrgIdProvider), *self->supplierId_,
                                                self->expectedAt_, lines, notes);
        const std::string label = supply::trArgs(language, "offOrderDraftLabel", {{"supplier", self->supplierName()}});
        auto savedId = std::make_shared<std::string>();
        auto correcting =
            api->correctDraft(*self->queuedKey_, std::move(body), label,
                              [savedId](const fw::Json& answer) { *savedId = OrderDetail::fromJson(answer).order.id; });
        const std::optional<SaveOutcome> outcome = co_await std::move(correcting);
        if (alive.expired()) co_return;
        supply::showSupplySnack(*self, tr(!outcome                        ? "offDraftAlreadyGone"
                                          : outcome == SaveOutcome::saved ? "offSavedOk"
                                          : compact                       ? "offQueuedPlain"
                                                                          : "offQueuedOk",
                                          language));
        self->close(std::string(*savedId));
        co_return;
      }
      if (!self->order_) {
        fw::Json body = buildOrderCreatePayload(container->read(effectiveOrgIdProvider), *self->supplierId_,
                                                self->expectedAt_, lines, notes);
        const std::string key = self->keys_.keyFor(body);
        const std::string label = supply::trArgs(language, "offOrderDraftLabel", {{"supplier", self->supplierName()}});
        auto creating = api->createOrder(std::move(body), key, label);
        const std::pair<SaveOutcome, std::optional<OrderDetail>> created = co_await std::move(creating);
        const SaveOutcome outcome = created.first;
        const std::optional<OrderDetail>& order = created.second;
        if (alive.expired()) co_return;
        supply::showSupplySnack(*self, tr(outcome == SaveOutcome::saved ? "offSavedOk"
                                          : compact                     ? "offQueuedPlain"
                                                                        : "offQueuedOk",
                                          language));
        self->close(std::string(order ? order->order.id : ""));
        co_return;
      }
      fw::Json body = buildOrderPatchPayload(*self->order_, self->expectedAt_, lines, notes, self->supplierId_);
      body["expectedVersion"] = self->version_;
      const std::string key = self->keys_.keyFor(body);
      auto updating = api->updateOrder(self->order_->order.id, std::move(body), key);
      const OrderDetail saved = co_await std::move(updating);
      if (alive.expired()) co_return;
      supply::showSupplySnack(*self, tr("offSavedOk", language));
      self->close(std::string(saved.order.id.empty() ? self->order_->order.id : saved.order.id));
      co_return;
    } catch (...) {
      failure = std::current_exception();
    }
    if (alive.expired()) co_return;
    fw::logFailure(kLogPrefix, "the order was not saved", failure);
    auto resolving = resolveSaveError(*self, *container, failure);
    const ConflictChoice choice = co_await std::move(resolving);
    if (alive.expired()) co_return;
    const std::optional<OfficeConflict> conflict = officeConflictOf(failure);
    const fw::Json* current = conflict && conflict->current ? &*conflict->current : nullptr;
    if (choice == ConflictChoice::applyAgain && current && fw::json::anyMember(*current, "version")) {
      self->version_ = fw::json::optionalTruncatedInteger(*current, "version").value_or(self->version_);
      continue;
    }
    if (choice == ConflictChoice::reload) {
      self->close(std::string(self->order_ ? self->order_->order.id : ""));
      co_return;
    }
    self->busy_ = false;
    self->cancel_.set_sensitive(true);
    self->save_.set_sensitive(true);
    co_return;
  }
}

fw::Task<std::optional<std::string>> openOrderForm(Gtk::Widget& context, fw::ProviderContainer& container,
                                                   std::optional<OrderDetail> order,
                                                   std::optional<OfficeDraft> queued) {
  auto* host = fw::ui::WindowHost::of(context);
  if (!host) {
    fw::debugLog(kLogPrefix, "the form was asked for outside a window");
    co_return std::nullopt;
  }
  auto& dialog = *Gtk::make_managed<OrderFormDialog>(container, std::move(order), std::move(queued));
  host->openModal(dialog);
  fw::Task<std::optional<std::string>> closing = closedWithId(dialog);
  co_return co_await std::move(closing);
}

}  // namespace app::office
