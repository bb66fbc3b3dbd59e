#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/action_button.h>
#include <ui/card.h>

#include <memory>
#include <string>
#include <vector>

#include "data/sync/sync_conflict.h"
#include "features/sync/conflict_summary.h"

namespace app {

class SyncEngine;

// One open conflict and its answers. Each answer starts at once; while it runs, every
// answer of the card is disabled, so that two quick taps cannot record contradicting
// answers. A failed answer enables them again and says so on the card; a successful one
// refreshes the engine's status, which takes the card off the list.
// Widget names: conflict-<id>, conflict-<id>-title, conflict-<id>-kind, conflict-<id>-matches,
// conflict-<id>-not-permitted, conflict-<id>-field-<name>, conflict-<id>-error, and the
// answers keep-both-<id>, dismiss-<id>, keep-mine-<id>, take-server-<id>.
class ConflictCard : public fw::ui::Card {
 public:
  // Without an engine the card shows no answers.
  ConflictCard(std::shared_ptr<SyncEngine> engine, SyncConflict conflict, const std::string& language);

  const SyncConflict& conflict() const { return conflict_; }
  const std::shared_ptr<SyncEngine>& engine() const { return engine_; }
  bool answering() const { return answering_; }

 private:
  Gtk::Label& addLine(const std::string& part, const std::string& text, const char* styleClass);
  void addAnswers(const ConflictSummary& summary, const std::string& language);
  void answer(ConflictAnswer choice);
  void setAnswersSensitive(bool sensitive);
  static fw::Task<void> runAnswer(ConflictCard* self, fw::LifetimeToken alive, std::shared_ptr<SyncEngine> engine,
                                  std::int64_t id, ConflictAnswer choice, std::string failureText);

  std::shared_ptr<SyncEngine> engine_;
  SyncConflict conflict_;
  std::string key_;
  std::string failureText_;
  Gtk::Box answers_{Gtk::ORIENTATION_HORIZONTAL, 8};
  std::vector<fw::ui::ActionButton*> buttons_;
  Gtk::Label* error_ = nullptr;
  bool answering_ = false;
  fw::Lifetime lifetime_;
};

}  // namespace app
