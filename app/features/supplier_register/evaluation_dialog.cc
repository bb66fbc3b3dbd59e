/*
 * Builds a supplier evaluation form, posts it and reports to the opener whether it was saved.
 * marks_ holds the state: a star click goes through setMark, which changes it and repaints, and
 * body() reads it back when saving. save() takes a snapshot of the body and its key, then starts
 * sending(), which closes the dialog with true on success. openEvaluation waits for that close and
 * turns the answer into a bool.
 */
#include "features/supplier_register/evaluation_dialog.h"

#include <async/spawn.h>
#include <gtkmm/button.h>
#include <state/provider_container.h>
#include <text/trimmed_text.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include <any>
#include <stdexcept>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/office/office_conflict_dialog.h"
#include "data/office/office_providers.h"

namespace app::office {

namespace {

constexpr int kMaxWidth = 460;

// Takes everything by value so that the coroutine itself keeps the API object and the data alive
// until the request ends.
fw::Task<void> evaluateNow(std::shared_ptr<OfficeApi> api, std::string id, fw::Json body, std::string key) {
  co_await api->evaluateSupplier(std::move(id), std::move(body), std::move(key));
}

}  // namespace

// The base is built first, so it reads the locale itself and uses supplier.name before the
// supplier is moved into its member. note_ relies on language_ being declared ahead of it.
EvaluationDialog::EvaluationDialog(fw::ProviderContainer& container, Gtk::Widget& context, Supplier supplier)
    : OfficeFormDialog("supplier-evaluation", context, container.read(localeProvider),
                       tr("offEvaluate", container.read(localeProvider)) + " — " + supplier.name, kMaxWidth),
      container_(&container),
      language_(container.read(localeProvider)),
      supplier_(std::move(supplier)),
      marks_{{"delivery", 3}, {"quality", 3}, {"price", 3}, {"service", 3}},
      note_("evaluation-note", tr("supNoteOptional", language_), 3, 1000) {
  for (const auto& [criterion, mark] : marks_) {
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    auto& label = *Gtk::make_managed<Gtk::Label>(tr("offMark_" + criterion, language_));
    label.set_xalign(0.0f);
    label.set_size_request(110, -1);
    row.pack_start(label, Gtk::PACK_SHRINK);
    std::array<fw::ui::Icon*, 5> icons{};
    for (int n = 1; n <= 5; ++n) {
      auto& button = *Gtk::make_managed<Gtk::Button>();
      button.set_name("mark-" + criterion + "-" + std::to_string(n));
      button.set_relief(Gtk::RELIEF_NONE);
      button.set_tooltip_text(std::to_string(n));
      auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::star);
      applyFixedStyle(icon, "* { color: #F59E0B; font-size: 22px; }");
      button.add(icon);
      // Star n sits at index n - 1, so the fourth star is icons[3].
      icons[static_cast<std::size_t>(n - 1)] = &icon;
      button.signal_clicked().connect([this, c = criterion, n] { setMark(c, n); });
      row.pack_start(button, Gtk::PACK_SHRINK);
    }
    // Rows are added in the order of marks_, because showStars pairs the two vectors by index.
    stars_.push_back(icons);
    content().pack_start(row, Gtk::PACK_SHRINK);
  }
  content().pack_start(note_, Gtk::PACK_SHRINK);
  showStars();
  finish();
  focusPanel();
}

// A mark outside 1 to 5 is ignored, and an unknown criterion changes no mark.
void EvaluationDialog::setMark(const std::string& criterion, int mark) {
  if (mark < 1 || mark > 5) return;
  for (auto& [c, value] : marks_)
    if (c == criterion) value = mark;
  showStars();
}

// A star is filled when its number does not exceed the mark: with 3, stars 1 to 3 are filled and 4
// and 5 are empty.
void EvaluationDialog::showStars() {
  for (std::size_t i = 0; i < marks_.size(); ++i)
    for (int n = 1; n <= 5; ++n) stars_[i][static_cast<std::size_t>(n - 1)]->setFilled(marks_[i].second >= n);
}

fw::Json EvaluationDialog::body() const {
  fw::Json body = fw::Json::object();
  for (const auto& [criterion, mark] : marks_) body[criterion] = mark;
  std::string comment = fw::trimmedText(note_.text());
  // A note of blanks only is left out of the body instead of being sent as an empty comment.
  if (!comment.empty()) body["comment"] = std::move(comment);
  return body;
}

void EvaluationDialog::save() {
  if (busy()) return;
  // Set before the request starts, so a second click or Ctrl+Enter returns at the check above.
  setBusy(true);
  fw::Json sent = body();
  // The key must be taken before the body is moved into the coroutine.
  std::string key = keys_.keyFor(sent);
  fw::spawn(sending(this, lifetime_.token(), std::move(sent), std::move(key)), "office: the supplier evaluation");
}

fw::Task<void> EvaluationDialog::sending(EvaluationDialog* self, fw::LifetimeToken alive, fw::Json body,
                                         std::string key) {
  std::shared_ptr<OfficeApi> api = self->container_->read(officeApiProvider);
  const std::string id = self->supplier_.id;
  fw::Task<bool> running = runOnlineAction(
      self->saveButton(), *self->container_, [api, id, body, key] { return evaluateNow(api, id, body, key); },
      "offSavedOk");
  const bool saved = co_await std::move(running);
  // The dialog may have been destroyed during the wait, so self must not be touched before this
  // check.
  if (!alive) co_return;
  self->setBusy(false);
  // The user may have closed the dialog while the request ran; it is then not closed a second
  // time.
  if (saved && !self->closed()) self->close(std::any(true));
}

fw::Task<bool> openEvaluation(Gtk::Widget& context, fw::ProviderContainer& container, Supplier supplier) {
  auto* host = fw::ui::WindowHost::of(context);
  if (!host) throw std::logic_error("openEvaluation: the opening widget is not inside a window host");
  auto& dialog = *Gtk::make_managed<EvaluationDialog>(container, context, std::move(supplier));
  host->openModal(dialog);
  fw::Task<std::any> closing = modalClosed(dialog);
  const std::any answer = co_await std::move(closing);
  // The pointer form of any_cast gives null for an empty or differently typed answer, so closing
  // without saving yields false.
  const bool* saved = std::any_cast<bool>(&answer);
  co_return saved && *saved;
}

}  // namespace app::office
