/*
 * Shows one supplier's record with the actions its reader may take, and runs those actions.
 * build() watches the record and two permissions, and once the record is there showSupplier lays
 * out the whole column anew. The edit, evaluation and activation coroutines start from a copy of
 * the supplier made at that moment, and refresh() reloads the data after a change. busy_ ties the
 * toggle to the layout: it is read while the actions are being built, so a change to it shows only
 * after a rebuild. Each coroutine holds a lifetime token and checks it after waiting, before using
 * the pane again.
 */
#include "features/supplier_register/supplier_detail_pane.h"

#include <async/spawn.h>
#include <glibmm/markup.h>
#include <gtkmm/label.h>
#include <json/json_numbers.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <ui/lucide.h>

#include <nlohmann/json.hpp>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_loading.h"
#include "components/office/cached_banner.h"
#include "components/office/fact.h"
#include "components/office/office_action_bar.h"
#include "components/office/office_conflict_dialog.h"
#include "components/office/office_more_info.h"
#include "components/office/office_note.h"
#include "components/office/office_width.h"
#include "components/office/section_title.h"
#include "components/supply/supply_actions.h"
#include "components/supply/supply_views.h"
#include "data/office/office_conflict.h"
#include "data/office/office_providers.h"
#include "data/orgs/org_providers.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"
#include "features/supplier_register/evaluation_dialog.h"
#include "features/supplier_register/supplier_form_dialog.h"
#include "features/supplier_register/supplier_rows.h"

namespace app::office {

namespace {

const std::string kDash = "\u2014";
// The icon font's "pause" glyph, which its table of names does not list yet.
constexpr char32_t kPauseGlyph = 0xE12E;

// A missing value and an empty one both show the dash, so a row keeps its place whatever the
// record lacks.
Fact& fact(const std::string& label, const std::optional<std::string>& value) {
  return *Gtk::make_managed<Fact>(label, value && !value->empty() ? *value : kDash);
}

}  // namespace

SupplierDetailPane::SupplierDetailPane(fw::ProviderContainer& container, fw::Router&, std::string id)
    : OfficeRecordPane(container, std::move(id), "supplier-pane") {
  // Called from this constructor's body, when the members exist and virtual calls reach this
  // class's build(); from the base constructor they would not.
  start();
}

void SupplierDetailPane::build() {
  // The record and both permissions are watched before the record is tested, so the pane depends
  // on all three even while it is still loading.
  const auto detail = ref_.watch(officeSupplierProvider(id_));
  const bool mayManage = ref_.watch(hasOrgPermissionProvider(std::string("purchasing.manage")));
  const bool mayEvaluate = ref_.watch(hasOrgPermissionProvider(std::string("suppliers.evaluate")));
  // requireValue() is reached only when holdsRecord has accepted the record; its callback lets the
  // user load again.
  if (holdsRecord(detail, "office: ", "the supplier", [this] { refresh(); }))
    showSupplier(detail.requireValue(), mayManage, mayEvaluate);
}

void SupplierDetailPane::showSupplier(const Cached<SupplierDetail>& detail, bool mayManage, bool mayEvaluate) {
  Gtk::Box& column = paddedColumn(8);
  const Supplier& s = detail.data.supplier;
  Supplier supplier = s;
  // The actions need an id for their requests, so a record that came without one takes the id the
  // pane was opened with. Use this copy, not s, for anything that is sent.
  if (supplier.id.empty()) supplier.id = id_;
  // Kept for toggleActive(), which can be called from outside the layout and has no record at
  // hand.
  loaded_ = supplier;
  column.pack_start(*Gtk::make_managed<CachedBanner>(language_, zone_, detail.cachedAt), Gtk::PACK_SHRINK);

  auto& heading = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  heading.set_name("supplier-heading");
  auto& name = *Gtk::make_managed<Gtk::Label>();
  // The name is inserted into Pango markup, so it must be escaped: a raw "&" or "<" in it would
  // make the markup invalid. Pango counts the size in 1024ths of a point, so 20480 is 20 points.
  name.set_markup("<span size=\"20480\" weight=\"heavy\">" + Glib::Markup::escape_text(s.name) + "</span>");
  name.set_xalign(0.0f);
  name.set_line_wrap(true);
  name.set_selectable(true);
  heading.pack_start(name, Gtk::PACK_SHRINK);
  if (!s.isActive) {
    auto& chip = *Gtk::make_managed<Gtk::Label>(tr("offInactive", language_));
    chip.set_name("supplier-inactive");
    chip.set_valign(Gtk::ALIGN_CENTER);
    applyFixedStyle(chip,
                    "label { background-color: alpha(#6B7280, 0.15); color: #374151; border-radius: 10px; "
                    "padding: 2px 10px; }");
    heading.pack_start(chip, Gtk::PACK_SHRINK);
  }
  if (s.rating) heading.pack_start(*Gtk::make_managed<SupplierRating>(*s.rating, language_), Gtk::PACK_SHRINK);
  column.pack_start(heading, Gtk::PACK_SHRINK);

  // The actions, none of them while the toggle runs.
  const auto when = [this](std::function<void()> run) -> std::function<void()> {
    // While the toggle runs the action gets an empty function. The test is made when the column is
    // built, not on the click, which is why toggling() rebuilds after each change of busy_.
    if (busy_) return {};
    return run;
  };
  // The supplier is captured by value, since the click comes long after this method and its
  // references have ended.
  OfficeAction edit{fw::ui::lucide::pencil, tr("offEdit", language_), when([this, supplier] {
                      fw::spawn(editing(this, lifetime_.token(), supplier), "office: the supplier edit");
                    })};
  OfficeAction evaluate{fw::ui::lucide::star, tr("offEvaluate", language_), when([this, supplier] {
                          fw::spawn(evaluating(this, lifetime_.token(), supplier), "office: the supplier evaluation");
                        })};
  // Icon and label name the change to be made, not the present state: an active supplier gets the
  // pause glyph and "offDeactivate".
  OfficeAction toggle{s.isActive ? kPauseGlyph : fw::ui::lucide::play,
                      tr(s.isActive ? "offDeactivate" : "offReactivate", language_), when([this] { toggleActive(); })};
  // With both permissions, edit is the main action and evaluate and toggle follow. With
  // "purchasing.manage" alone the toggle is the only other one, with "suppliers.evaluate" alone
  // evaluate becomes the main action, and with neither there is no bar.
  std::optional<OfficeAction> main;
  std::vector<OfficeAction> others;
  if (mayManage) {
    main = edit;
    if (mayEvaluate) others.push_back(evaluate);
    others.push_back(toggle);
  } else if (mayEvaluate) {
    main = evaluate;
  }
  if (main) column.pack_start(*Gtk::make_managed<OfficeActionBar>(language_, main, others), Gtk::PACK_SHRINK);
  const bool compact = isOfficeCompact(*this);
  if ((mayManage || mayEvaluate) && !compact) {
    auto& note = *Gtk::make_managed<OfficeNote>(tr("offEditOnlineOnly", language_));
    note.set_name("supplier-online-note");
    column.pack_start(note, Gtk::PACK_SHRINK);
  }

  // Packs the identity section at the point where it is called. It runs once per layout, here on a
  // wide window or after the evaluations on a compact one; it captures by reference, so it must
  // not outlive this method.
  const auto identity = [&] {
    auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    box.set_name("supplier-identity");
    box.pack_start(*Gtk::make_managed<SectionTitle>(tr("offIdentity", language_)), Gtk::PACK_SHRINK);
    box.pack_start(fact(tr("offCode", language_), s.code), Gtk::PACK_SHRINK);
    box.pack_start(fact(tr("offTaxId", language_), s.taxId), Gtk::PACK_SHRINK);
    box.pack_start(fact(tr("offRegistry", language_), s.registryNumber), Gtk::PACK_SHRINK);
    box.pack_start(fact(tr("offCategories", language_), supplierCategoryLabels(language_, s.categories)),
                   Gtk::PACK_SHRINK);
    column.pack_start(*Gtk::make_managed<OfficeMoreInfo>(language_, std::vector<Gtk::Widget*>{&box}), Gtk::PACK_SHRINK);
  };
  if (!compact) identity();

  column.pack_start(*Gtk::make_managed<SectionTitle>(tr("offContact", language_)), Gtk::PACK_SHRINK);
  column.pack_start(fact(tr("offContactName", language_), s.contactName), Gtk::PACK_SHRINK);
  column.pack_start(fact(tr("offPhone", language_), s.phone), Gtk::PACK_SHRINK);
  column.pack_start(fact(tr("offEmail", language_), s.email), Gtk::PACK_SHRINK);
  column.pack_start(fact(tr("offAddress", language_), s.address), Gtk::PACK_SHRINK);
  // No terms give the dash, but terms of 0 days are a value and are shown as such.
  column.pack_start(fact(tr("offPaymentTerms", language_),
                         s.paymentTermsDays ? std::optional(supply::trArgs(
                                                  language_, "offDaysN", {{"n", std::to_string(*s.paymentTermsDays)}}))
                                            : std::nullopt),
                    Gtk::PACK_SHRINK);
  // Unlike the contact rows, notes get no row at all when absent.
  if (s.notes) column.pack_start(fact(tr("offNotes", language_), s.notes), Gtk::PACK_SHRINK);

  const SupplierStats& stats = detail.data.stats;
  auto& statsBox = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  statsBox.set_name("supplier-stats");
  statsBox.pack_start(*Gtk::make_managed<SectionTitle>(tr("offStats", language_)), Gtk::PACK_SHRINK);
  statsBox.pack_start(fact(tr("offStatOrders", language_), std::to_string(stats.orders)), Gtk::PACK_SHRINK);
  statsBox.pack_start(fact(tr("offStatOpen", language_), std::to_string(stats.openOrders)), Gtk::PACK_SHRINK);
  statsBox.pack_start(fact(tr("offStatOnTime", language_), supplierRateText(stats.onTimeRate)), Gtk::PACK_SHRINK);
  statsBox.pack_start(fact(tr("offStatAccepted", language_), supplierRateText(stats.acceptedRate)), Gtk::PACK_SHRINK);
  statsBox.pack_start(fact(tr("offStatTotal", language_),
                           stats.totalOrdered ? std::optional(supply::formatDzd(*stats.totalOrdered)) : std::nullopt),
                      Gtk::PACK_SHRINK);
  column.pack_start(statsBox, Gtk::PACK_SHRINK);

  auto& evaluations = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  evaluations.set_name("supplier-evaluations");
  evaluations.pack_start(*Gtk::make_managed<SectionTitle>(tr("offEvaluations", language_)), Gtk::PACK_SHRINK);
  if (detail.data.evaluations.empty()) {
    auto& none = *Gtk::make_managed<Gtk::Label>(tr("offNone", language_));
    none.set_xalign(0.0f);
    applyFixedStyle(none, "label { color: #6B7280; }");
    evaluations.pack_start(none, Gtk::PACK_SHRINK);
  }
  int index = 0;
  for (const SupplierEvaluation& e : detail.data.evaluations) {
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    // Numbered by position from 0, so the first evaluation is "supplier-evaluation-0" and a name
    // can pass to another evaluation after a reload.
    row.set_name("supplier-evaluation-" + std::to_string(index++));
    row.pack_start(*Gtk::make_managed<SupplierRating>(e.score, language_), Gtk::PACK_SHRINK);
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto& title = *Gtk::make_managed<Gtk::Label>(supply::trArgs(language_, "offEvalMarks",
                                                                {{"d", std::to_string(e.delivery)},
                                                                 {"q", std::to_string(e.quality)},
                                                                 {"p", std::to_string(e.price)},
                                                                 {"s", std::to_string(e.service)}}));
    title.set_name("evaluation-marks");
    title.set_xalign(0.0f);
    texts.pack_start(title, Gtk::PACK_SHRINK);
    std::string when = supply::formatDay(e.createdAt, zone_, language_);
    if (e.comment) when += " — " + *e.comment;
    auto& subtitle = *Gtk::make_managed<Gtk::Label>(when);
    subtitle.set_name("evaluation-subtitle");
    subtitle.set_xalign(0.0f);
    subtitle.set_line_wrap(true);
    applyFixedStyle(subtitle, "label { color: #6B7280; }");
    texts.pack_start(subtitle, Gtk::PACK_SHRINK);
    row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
    evaluations.pack_start(row, Gtk::PACK_SHRINK);
  }
  column.pack_start(evaluations, Gtk::PACK_SHRINK);
  if (compact) identity();
  showColumn(column);
}

// Drops both the record and the register's list, since an edit, a toggle or an evaluation can
// change what either shows.
void SupplierDetailPane::refresh() {
  container_.invalidate(officeSupplierProvider(id_));
  container_.invalidate(officeSuppliersProvider);
}

void SupplierDetailPane::toggleActive() {
  // Does nothing while a toggle is running or before a record has been shown. The coroutine
  // receives its own copy, so a later layout that replaces loaded_ does not affect it.
  if (busy_ || !loaded_) return;
  fw::spawn(toggling(this, lifetime_.token(), *loaded_), "office: the supplier activation");
}

// Sends the opposite activation state and, on a version conflict, may send it again with the newer
// version. For an active supplier at version 7 the body is isActive false with expectedVersion 7;
// if the conflict reports version 9 and the user chooses to apply again, the next round sends
// false with 9. Any other outcome ends the loop.
fw::Task<void> SupplierDetailPane::toggling(SupplierDetailPane* self, fw::LifetimeToken alive, Supplier supplier) {
  self->busy_ = true;
  // Lays the pane out again so that the actions are disabled during the request.
  self->ref_.rebuild();
  std::shared_ptr<OfficeApi> api = self->container_.read(officeApiProvider);
  IdempotencyKeys keys;  // this one action's
  // The wanted state is fixed once, before the loop. A retry changes only the version, so it never
  // flips the state a second time.
  fw::Json body{{"isActive", !supplier.isActive}, {"expectedVersion", supplier.version}};
  bool saved = false;
  for (;;) {
    std::exception_ptr failure;
    try {
      fw::Task<Supplier> updating = api->updateSupplier(supplier.id, body, keys.keyFor(body));
      co_await std::move(updating);
      saved = true;
    } catch (...) {
      // The exception is stored because C++ forbids co_await inside a catch handler, and asking
      // the user below has to wait.
      failure = std::current_exception();
    }
    // The pane may have gone during the request; from here on self is used, so this comes before
    // both the success and the failure path.
    if (!alive) co_return;
    if (saved) {
      supply::showSupplySnack(*self, tr("offSavedOk", self->language_));
      break;
    }
    ConflictChoice choice = ConflictChoice::none;
    try {
      fw::Task<ConflictChoice> asking = resolveSaveError(*self, self->container_, failure);
      choice = co_await std::move(asking);
    } catch (...) {
      // The pane can also go while the dialog is open, so the token is checked again here and
      // after the try block.
      if (!alive) co_return;
      fw::logFailure("office: ", "the conflict dialog failed", std::current_exception());
      break;
    }
    if (!alive) co_return;
    if (choice != ConflictChoice::applyAgain) break;
    const std::optional<OfficeConflict> conflict = officeConflictOf(failure);
    // Applying again needs the server's current record and its version; without either the loop
    // ends rather than repeating the outdated version.
    if (!conflict || !conflict->current) break;
    const std::optional<std::int64_t> version = fw::json::optionalTruncatedInteger(*conflict->current, "version");
    if (!version) break;
    body["expectedVersion"] = *version;
  }
  // Success, refusal and a failed dialog all arrive here through break, so the actions always come
  // back while the pane lives. busy_ is cleared before the rebuild, which reads it. The reload
  // also follows a failure, because the record may have changed elsewhere.
  self->busy_ = false;
  self->refresh();
  self->ref_.rebuild();
}

// Opens the form on a copy of the supplier and reloads only if it returned a value; an empty
// result leaves the data as it was. The token is tested first, so a pane that has gone is not
// touched.
fw::Task<void> SupplierDetailPane::editing(SupplierDetailPane* self, fw::LifetimeToken alive, Supplier supplier) {
  fw::Task<std::optional<std::string>> opening = openSupplierForm(*self, self->container_, std::move(supplier));
  const std::optional<std::string> result = co_await std::move(opening);
  if (alive && result) self->refresh();
}

// Follows the same path as editing(), with openEvaluation giving true only after a save. The
// reload brings in the new evaluation and the figures that come with the record.
fw::Task<void> SupplierDetailPane::evaluating(SupplierDetailPane* self, fw::LifetimeToken alive, Supplier supplier) {
  fw::Task<bool> opening = openEvaluation(*self, self->container_, std::move(supplier));
  const bool saved = co_await std::move(opening);
  if (alive && saved) self->refresh();
}

}  // namespace app::office
