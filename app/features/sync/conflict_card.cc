/*
 * Draws one sync conflict as a card and sends the user's answer to the engine. The constructor
 * turns the conflict into a ConflictSummary, lays its texts out as labels and adds a button per
 * choice; a click goes through answer, which locks the card, to the runAnswer coroutine. That
 * coroutine can outlive the card, so it works on copies and checks the lifetime token before it
 * touches the card again.
 */
#include "features/sync/conflict_card.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <ui/style_class.h>

#include <exception>
#include <optional>
#include <utility>

#include "base/i18n/tr.h"
#include "data/sync/sync_engine.h"

namespace app {

namespace {

// Holds the engine by reference across the co_await, so the caller must keep it alive until the
// task ends; runAnswer does so with its own shared_ptr.
fw::Task<void> send(const SyncEngine& engine, std::int64_t id, ConflictAnswer choice) {
  switch (choice) {
    case ConflictAnswer::keepBoth:
      co_await engine.keepBoth(id);
      break;
    case ConflictAnswer::dismiss:
      co_await engine.dismiss(id);
      break;
    case ConflictAnswer::keepMine:
      co_await engine.keepMine(id);
      break;
    case ConflictAnswer::takeServer:
      co_await engine.takeServer(id);
      break;
  }
}

}  // namespace

// conflict_ is declared before key_, so the id is read from the member, after the parameter has
// been moved from. Id 7 gives the key conflict-7, which starts the name of each label.
ConflictCard::ConflictCard(std::shared_ptr<SyncEngine> engine, SyncConflict conflict, const std::string& language)
    : fw::ui::Card(Gtk::ORIENTATION_VERTICAL, 4),
      engine_(std::move(engine)),
      conflict_(std::move(conflict)),
      key_("conflict-" + std::to_string(conflict_.id)),
      failureText_(tr("syncAnswerFailed", language)) {
  set_name(key_);
  const ConflictSummary summary = ConflictSummary::of(conflict_, language);
  addLine("title", summary.title, fw::ui::style::titleSmall);
  addLine("kind", summary.kindText, fw::ui::style::bodyMedium);
  if (summary.matches) addLine("matches", *summary.matches, fw::ui::style::bodyMedium);
  if (summary.notPermitted) {
    addLine("not-permitted", tr("syncNotPermitted", language), fw::ui::style::bodySmall)
        .get_style_context()
        ->add_class("dim-label");
    addLine("not-permitted-help", tr("syncNotPermittedHelp", language), fw::ui::style::bodySmall);
  }
  for (const auto& line : summary.fields) addLine("field-" + line.field, line.text, fw::ui::style::bodySmall);
  error_ = &addLine("error", failureText_, fw::ui::style::bodySmall);
  error_->get_style_context()->add_class(fw::ui::style::alert);
  // addLine shows the label it makes, so the error line is hidden again until an answer fails.
  error_->hide();
  if (engine_) addAnswers(summary, language);
}

// The card manages the label once it is packed, so the returned reference holds as long as the
// label stays in the card.
Gtk::Label& ConflictCard::addLine(const std::string& part, const std::string& text, const char* styleClass) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_name(key_ + "-" + part);
  label->set_xalign(0.0f);
  label->set_line_wrap(true);
  label->get_style_context()->add_class(styleClass);
  if (part == "title") {
    Pango::AttrList attributes;
    auto bold = Pango::Attribute::create_attr_weight(Pango::WEIGHT_BOLD);
    attributes.insert(bold);
    label->set_attributes(attributes);
  }
  pack_start(*label, Gtk::PACK_SHRINK);
  label->show();
  return *label;
}

void ConflictCard::addAnswers(const ConflictSummary& summary, const std::string& language) {
  for (const auto& choice : summary.choices) {
    const auto kind = choice.main ? fw::ui::ActionButton::Kind::filled : fw::ui::ActionButton::Kind::outlined;
    auto* button = Gtk::make_managed<fw::ui::ActionButton>(tr(choice.labelKey, language), kind);
    button->set_name(choice.keyPrefix + std::to_string(conflict_.id));
    // The answer is copied into the handler because choice refers into the summary, which is gone
    // after the constructor.
    button->signal_clicked().connect([this, answer = choice.answer] { this->answer(answer); });
    answers_.pack_start(*button, Gtk::PACK_SHRINK);
    button->show();
    buttons_.push_back(button);
  }
  pack_start(answers_, Gtk::PACK_SHRINK);
  answers_.show();
}

void ConflictCard::answer(ConflictAnswer choice) {
  if (answering_ || !engine_) return;
  // Set before the task is spawned, so a second click finds it and returns.
  answering_ = true;
  setAnswersSensitive(false);
  error_->hide();
  fw::spawn(runAnswer(this, lifetime_.token(), engine_, conflict_.id, choice, failureText_), "conflict answer: ");
}

void ConflictCard::setAnswersSensitive(bool sensitive) {
  for (auto* button : buttons_) button->set_sensitive(sensitive);
}

fw::Task<void> ConflictCard::runAnswer(ConflictCard* self, fw::LifetimeToken alive, std::shared_ptr<SyncEngine> engine,
                                       std::int64_t id, ConflictAnswer choice, std::string failureText) {
  std::optional<std::string> failure;
  try {
    auto sending = send(*engine, id, choice);
    co_await std::move(sending);
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown error";
  }
  // After the co_await self may dangle, so the token is tested before any member is used. After a
  // success answering_ stays true and the buttons stay disabled.
  if (!alive || !failure) co_return;  // after a success the refreshed status takes the card off the list
  fw::debugLog("conflict answer: ", *failure);
  self->answering_ = false;
  self->setAnswersSensitive(true);
  self->error_->set_text(failureText);
  self->error_->show();
}

}  // namespace app
