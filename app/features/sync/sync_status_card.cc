/*
 * Puts a SyncStatus into labels and offers a run on demand. The owner calls update() at each
 * change, which rewrites every text and remembers the engine; a click goes through syncNow() to
 * runNow(), and its outcome comes back only through a later update().
 */
#include "features/sync/sync_status_card.h"

#include <async/spawn.h>
#include <ui/lucide.h>
#include <ui/style_class.h>

#include <utility>

#include "base/i18n/tr.h"
#include "data/sync/sync_engine.h"
#include "features/sync/sync_status_line.h"
#include "features/sync/sync_time_text.h"

namespace app {

namespace {

// The parameter keeps the engine alive in the coroutine's frame until the run ends, even if the
// card goes first.
fw::Task<void> runNow(std::shared_ptr<SyncEngine> engine) { co_await engine->sync(true); }

}  // namespace

SyncStatusCard::SyncStatusCard()
    : fw::ui::Card(Gtk::ORIENTATION_VERTICAL, 6),
      syncNow_({}, fw::ui::ActionButton::Kind::filled, fw::ui::lucide::refreshCw) {
  set_name("sync-status-card");
  last_.set_name("sync-last");
  line_.set_name("sync-status-line");
  queuedFixes_.set_name("sync-queued-fixes");
  syncNow_.set_name("sync-now");
  for (Gtk::Label* label : {&last_, &line_, &queuedFixes_}) {
    label->set_xalign(0.0f);
    label->set_line_wrap(true);
  }
  Pango::AttrList attributes;
  auto bold = Pango::Attribute::create_attr_weight(Pango::WEIGHT_BOLD);
  attributes.insert(bold);
  last_.set_attributes(attributes);
  line_.get_style_context()->add_class(fw::ui::style::bodyMedium);
  queuedFixes_.get_style_context()->add_class(fw::ui::style::bodyMedium);
  syncNow_.set_halign(Gtk::ALIGN_START);
  syncNow_.signal_clicked().connect(sigc::mem_fun(*this, &SyncStatusCard::syncNow));
  pack_start(last_, Gtk::PACK_SHRINK);
  pack_start(line_, Gtk::PACK_SHRINK);
  pack_start(queuedFixes_, Gtk::PACK_SHRINK);
  pack_start(syncNow_, Gtk::PACK_SHRINK);
  last_.show();
  syncNow_.show();
  // update() decides whether these two show, so show_all() must pass them by.
  line_.set_no_show_all(true);
  queuedFixes_.set_no_show_all(true);
}

void SyncStatusCard::update(const SyncStatus& status, const std::string& language, std::shared_ptr<SyncEngine> engine,
                            std::optional<int> queuedFixes) {
  // Held weakly: the card does not keep an engine alive between updates.
  engine_ = engine;
  last_.set_text(status.lastSyncedAt
                     ? tr("syncLastSynced", language) + ": " + dateHourMinuteText(*status.lastSyncedAt, language)
                     : tr("syncNever", language));
  const auto line = syncStatusLine(status, language);
  line_.set_text(line.value_or(""));
  line_.set_visible(line.has_value());
  // No tracker and a count of 0 both hide the line; a count of 3 shows "3" before the translated
  // words.
  const bool queued = queuedFixes && *queuedFixes > 0;
  queuedFixes_.set_text(queued ? std::to_string(*queuedFixes) + " " + tr("syncQueuedFixes", language) : "");
  queuedFixes_.set_visible(queued);
  syncNow_.setLabel(tr(status.syncing ? "syncSyncing" : "syncNow", language));
  // Also gives the button back after syncNow() disabled it, once a status without a run arrives.
  syncNow_.set_sensitive(!status.syncing && engine);
}

void SyncStatusCard::syncNow() {
  // The engine may have gone since the last update(); the click then does nothing.
  auto engine = engine_.lock();
  if (!engine) return;
  // Until the engine publishes its run, so that a double click asks for one run.
  syncNow_.set_sensitive(false);
  fw::spawn(runNow(std::move(engine)), "sync now: ");
}

}  // namespace app
