// The wizard's command, verification and finish stages: the SMS texts of "check_config"
// and "set_server", the tracker's answer (typed, pasted or passed on by the platform),
// the verification and the end with its history and the way back to the original server.
#include <async/spawn.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>
#include <http/url_encoding.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <text/trimmed_text.h>
#include <ui/centred_column.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <cmath>

#include "base/api/api_failure.h"
#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/i18n/translations.h"
#include "base/platform/messenger_provider.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "components/fixed_style.h"
#include "components/labelled_row.h"
#include "components/live_empty.h"
#include "components/text_clipboard.h"
#include "data/devices/sim_phone.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/fleet_writes.h"
#include "data/fleet/truck_label.h"
#include "data/gps/gps_operations.h"
#include "data/gps/gps_providers.h"
#include "data/gps/installation_status.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "features/devices/installation_pieces.h"
#include "features/devices/installation_status_chip.h"
#include "features/devices/installation_wizard_screen.h"
#include "features/devices/sms_composer.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "installation wizard: ";
constexpr const char* kCheckConfig = "check_config";
constexpr const char* kSetServer = "set_server";
constexpr int kContentWidth = 720;

using Kind = fw::ui::ActionButton::Kind;

// Puts the content in a centred column inside a scroller. The horizontal policy is NEVER, so a
// stage scrolls only up and down and its long texts have to wrap.
Gtk::Widget& scrolling(Gtk::Widget& content, const std::string& name) {
  auto& column = *Gtk::make_managed<fw::ui::CentredColumn>(kContentWidth, 14);
  column.set_name(name);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(16);
  column.set_margin_bottom(16);
  column.pack_start(content, Gtk::PACK_SHRINK);
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.add(column);
  scroller.set_vexpand(true);
  return scroller;
}

Gtk::Label& greyText(const std::string& name, const std::string& text, int size = 13) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_xalign(0.0f);
  label.set_line_wrap(true);
  applyFixedStyle(label, "* { color: #94A3B8; font-size: " + std::to_string(size) + "px; }");
  return label;
}

// Shows what was read out of the tracker's answer. A value that labelledRow gives no widget for is
// left out, so the card may hold fewer than five rows.
Gtk::Widget& parsedCard(const GpsCommand& command, const std::string& language) {
  Gtk::Box& card = installationCard("wizard-parsed");
  card.pack_start(installationHeading("wizard-parsed-title", tr("wiParsed", language)), Gtk::PACK_SHRINK);
  // The numbers become optional texts so that they share one row type with the strings; a missing
  // number stays missing instead of turning into "0".
  const auto text = [](const std::optional<std::int64_t>& n) {
    return n ? std::optional<std::string>(std::to_string(*n)) : std::nullopt;
  };
  // The confidence is a fraction shown as a rounded percentage: 0.876 gives 87.6, which lround
  // makes 88, so the row reads "88%".
  const std::pair<const char*, std::optional<std::string>> rows[] = {
      {"wiParsedHost", command.parsedHost()},
      {"wiParsedPort", text(command.parsedPort())},
      {"wiParsedImei", command.parsedImei()},
      {"wiParsedIccid", command.parsedIccid()},
      {"wiParsedConfidence", std::to_string(std::lround(command.parsedConfidence() * 100.0)) + "%"},
  };
  for (const auto& [key, value] : rows)
    if (Gtk::Widget* row = labelledRow("wizard-parsed", key, language, value)) card.pack_start(*row, Gtk::PACK_SHRINK);
  return card;
}

}  // namespace

// Whatever is not "set_server" lands in the check_config slot, so callers must pass one of the two
// types; load() filters the commands it reads for that reason.
const InstallationWizardScreen::CommandSlot& InstallationWizardScreen::slot(const std::string& type) const {
  return type == kSetServer ? setServer_ : checkConfig_;
}

// The writable twin of slot(); both must map a type to the same slot, or an answer would be
// recorded for one command and shown under another.
InstallationWizardScreen::CommandSlot& InstallationWizardScreen::slotOf(const std::string& type) {
  return type == kSetServer ? setServer_ : checkConfig_;
}

std::string InstallationWizardScreen::replyText() const { return reply_.get_buffer()->get_text().raw(); }

void InstallationWizardScreen::setReplyText(const std::string& text) { reply_.get_buffer()->set_text(text); }

// Lays out stage 3 ("check_config") or stage 4 ("set_server") from the type's slot. It runs again
// at every rebuild, so nothing may be kept in the widgets made here; the lasting state is in the
// slots, awaiting_, noReplyAccess_ and reply_.
Gtk::Widget& InstallationWizardScreen::commandStage(const std::string& type, const std::string& language) {
  auto& fields = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  fields.set_name("wizard-stage-" + std::to_string(stage_));
  // Commands are prepared for an installation's id, so without an installation there is nothing to
  // offer but the empty note.
  if (!installation_) {
    fields.pack_start(*Gtk::make_managed<LiveEmpty>(container_, "notFound"), Gtk::PACK_SHRINK);
    return scrolling(fields, "wizard-stage-column");
  }
  const bool checkConfig = type == kCheckConfig;
  // The reference is for this layout only. The click handlers below capture the type instead and
  // look the slot up again when they run.
  const CommandSlot& held = slot(type);
  fields.pack_start(
      installationHeading("wizard-command-title", tr(checkConfig ? "wiCmdCheckConfig" : "wiCmdSetServer", language)),
      Gtk::PACK_SHRINK);
  fields.pack_start(greyText("wizard-command-desc", tr(checkConfig ? "wiDetectDesc" : "wiConnectDesc", language)),
                    Gtk::PACK_SHRINK);
  // Set by prepare() when the request failed and an earlier text was taken from the cache; the
  // next successful preparation removes the line.
  if (held.cached) fields.pack_start(greyText("wizard-cached", tr("wiCached", language), 12), Gtk::PACK_SHRINK);
  auto& prepareButton = installationButton("wizard-prepare", tr("wiPrepare", language), Kind::outlined,
                                           fw::ui::lucide::messageCircle, !busy_);
  prepareButton.set_halign(Gtk::ALIGN_START);
  prepareButton.signal_clicked().connect([this, type] {
    // prepare() returns a text for sendCommand(), which this button has no use for, so a small
    // coroutine drops it. The screen and the type are passed as parameters because a coroutine
    // copies those into its frame, while captures would end with the temporary lambda.
    fw::spawn([](InstallationWizardScreen* self,
                 std::string type) -> fw::Task<void> { co_await prepare(self, std::move(type)); }(this, type),
              kLogPrefix);
  });
  fields.pack_start(prepareButton, Gtk::PACK_SHRINK);
  // The card appears once there is a text to send: prepared now, taken from the cache, or loaded
  // with the installation.
  if (!held.rendered.empty()) {
    Gtk::Box& card = installationCard("wizard-sms-card");
    card.pack_start(installationHeading("wizard-sms-title", tr("wiSmsBody", language)), Gtk::PACK_SHRINK);
    auto& body = *Gtk::make_managed<Gtk::Label>(held.rendered);
    body.set_name("wizard-sms-body");
    body.set_selectable(true);
    body.set_line_wrap(true);
    body.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    body.set_xalign(0.0f);
    applyFixedStyle(body, "* { color: #E2E8F0; font-family: monospace; font-size: 13px; }");
    card.pack_start(body, Gtk::PACK_SHRINK);
    auto& open = installationButton("wizard-open-sms", tr("wiOpenSms", language), Kind::filled,
                                    fw::ui::lucide::externalLink, !busy_);
    open.set_halign(Gtk::ALIGN_START);
    // sendCommand() prepares the command again before opening the messenger, so the text sent can
    // differ from the one on the card.
    open.signal_clicked().connect([this, type] { fw::spawn(sendCommand(this, type), kLogPrefix); });
    card.pack_start(open, Gtk::PACK_SHRINK);
    fields.pack_start(card, Gtk::PACK_SHRINK);
  }
  // The spinner belongs to the command that was sent: while a "check_config" answer is awaited,
  // stage 4 shows none.
  if (awaiting_ == type) {
    auto& waiting = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    waiting.set_name("wizard-waiting");
    auto& spinner = *Gtk::make_managed<Gtk::Spinner>();
    spinner.set_size_request(16, 16);
    spinner.start();
    waiting.pack_start(spinner, Gtk::PACK_SHRINK);
    waiting.pack_start(greyText("wizard-waiting-text", tr("wiWaitingReply", language)), Gtk::PACK_SHRINK);
    fields.pack_start(waiting, Gtk::PACK_SHRINK);
  }
  // Set by the last sendCommand() when listening could not start; the user then has to paste or
  // type the answer.
  if (noReplyAccess_)
    fields.pack_start(greyText("wizard-read-denied", tr("wiSmsReadDenied", language), 12), Gtk::PACK_SHRINK);
  fields.pack_start(greyText("wizard-reply-label", tr("wiReply", language)), Gtk::PACK_SHRINK);
  auto& frame = *Gtk::make_managed<Gtk::ScrolledWindow>();
  frame.set_name("wizard-reply-frame");
  frame.set_shadow_type(Gtk::SHADOW_IN);
  frame.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // Three lines of the reply's text.
  frame.set_size_request(-1, 3 * 20 + 12);
  // reply_ is the screen's own widget, not a managed one, and a GTK widget has one parent at a
  // time. buildStage() takes it out of the previous page before this runs; adding it while it
  // still had a parent would fail.
  frame.add(reply_);
  fields.pack_start(frame, Gtk::PACK_SHRINK);
  auto& actions = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& paste = installationButton("wizard-paste", tr("wiPasteReply", language), Kind::outlined,
                                   fw::ui::lucide::clipboardList, !busy_);
  paste.signal_clicked().connect([this] { pasteReply(); });
  auto& save =
      installationButton("wizard-record", tr("wiRecord", language), Kind::outlined, fw::ui::lucide::save, !busy_);
  // nullopt tells record() to take the answer from the field; a heard answer is passed in its
  // place by takeHeldReply().
  save.signal_clicked().connect([this, type] { fw::spawn(record(this, type, std::nullopt), kLogPrefix); });
  actions.pack_start(paste, Gtk::PACK_SHRINK);
  actions.pack_start(save, Gtk::PACK_SHRINK);
  fields.pack_start(actions, Gtk::PACK_SHRINK);
  // A command loaded from the server may not have been answered yet, so an empty response shows no
  // card.
  if (held.last && !held.last->response.empty()) fields.pack_start(parsedCard(*held.last, language), Gtk::PACK_SHRINK);
  return scrolling(fields, "wizard-stage-column");
}

// Lays out stage 5. A verification that ran but did not succeed is explained in a card here, while
// a request that failed goes to the error line under the stage.
Gtk::Widget& InstallationWizardScreen::verifyStage(const std::string& language) {
  auto& fields = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  fields.set_name("wizard-stage-5");
  fields.pack_start(installationHeading("wizard-verify-title", tr("wiVerify", language)), Gtk::PACK_SHRINK);
  fields.pack_start(greyText("wizard-verify-desc", tr("wiVerifyDesc", language)), Gtk::PACK_SHRINK);
  if (installation_) {
    auto& chip = *Gtk::make_managed<InstallationStatusChip>(container_, installation_->status);
    chip.set_halign(Gtk::ALIGN_START);
    fields.pack_start(chip, Gtk::PACK_SHRINK);
  }
  // An active installation may be checked again; the same status is what lets next() leave this
  // stage without a new verification.
  const bool active = installation_ && installation_->status == "active";
  auto& check = installationButton("wizard-verify", tr(active ? "wiRecheck" : "wiVerify", language), Kind::filled,
                                   fw::ui::lucide::badgeCheck, !busy_);
  check.set_halign(Gtk::ALIGN_START);
  check.signal_clicked().connect([this] { fw::spawn(verify(this), kLogPrefix); });
  fields.pack_start(check, Gtk::PACK_SHRINK);
  if (installation_) {
    auto& fix = installationButton("wizard-fix", tr("fcFix", language), Kind::outlined, fw::ui::lucide::wrench, !busy_);
    fix.set_halign(Gtk::ALIGN_START);
    fix.signal_clicked().connect([this] { pushFix(); });
    fields.pack_start(fix, Gtk::PACK_SHRINK);
  }
  // verify() clears both strings before each run, so the card speaks of the latest verification
  // and is gone while a new one is running.
  if (const auto reason = verifyReasonText(verifyReason_, verifyMessage_, language)) {
    Gtk::Box& card = installationCard("wizard-reason");
    auto& text = *Gtk::make_managed<Gtk::Label>(*reason);
    text.set_name("wizard-reason-text");
    text.set_xalign(0.0f);
    text.set_line_wrap(true);
    applyFixedStyle(text, "* { color: #FBBF24; font-size: 14px; }");
    card.pack_start(text, Gtk::PACK_SHRINK);
    fields.pack_start(card, Gtk::PACK_SHRINK);
  }
  return scrolling(fields, "wizard-stage-column");
}

// Names the installation's vehicle. Without a vehicle id it says so; while the list is not there,
// or does not hold the id, it gives "…".
std::string InstallationWizardScreen::vehicleLabel(const std::string& language) {
  const std::string id = installation_ ? installation_->vehicleId : std::string();
  if (id.empty()) return tr("wiVehicleNone", language);
  // Both providers are watched, not read, so the summary is built again with the real name when
  // the vehicles arrive or the organisation changes.
  const auto vehicles = ref_.watch(vehiclesProvider(ref_.watch(effectiveOrgIdProvider)));
  if (vehicles.hasValue())
    for (const ApiVehicle& vehicle : vehicles.requireValue())
      if (vehicle.id == id) return truckLabel(vehicle.name, vehicle.plate, vehicle.id);
  return "…";
}

// Lists the history held in detail_, in the order it came. The same line stands for no detail yet
// and for an empty history.
Gtk::Widget& InstallationWizardScreen::auditTrail(const std::string& language) {
  auto& list = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  list.set_name("wizard-audit");
  if (!detail_ || detail_->auditLogs.empty()) {
    list.pack_start(greyText("wizard-audit-none", tr("notAvailable", language)), Gtk::PACK_SHRINK);
    return list;
  }
  const Translations dictionary = Translations::compiled();
  const std::string zone = ref_.watch(orgTimezoneProvider);
  int n = 0;
  for (const GpsAuditLog& entry : detail_->auditLogs) {
    // The action is part of the translation key: an action "x" is looked up as "wiLog_x". An
    // action without an entry in the dictionary is shown with the general "wiLogOther" text, so a
    // new kind on the server still gets a row.
    const std::string key = "wiLog_" + entry.action;
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    // The rows are named from 0 upwards: the first is "wizard-audit-0", because n is raised after
    // its value is used.
    row.set_name("wizard-audit-" + std::to_string(n++));
    applyFixedStyle(row, "* { background-color: #1E293B; border-radius: 12px; padding: 10px; }");
    auto& icon = installationIcon(fw::ui::lucide::history, 18, "#94A3B8");
    row.pack_start(icon, Gtk::PACK_SHRINK);
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto& title = *Gtk::make_managed<Gtk::Label>(tr(dictionary.contains(key) ? key : "wiLogOther", language));
    title.set_name("wizard-audit-title");
    title.set_xalign(0.0f);
    applyFixedStyle(title, "* { color: #FFFFFF; font-size: 14px; }");
    texts.pack_start(title, Gtk::PACK_SHRINK);
    texts.pack_start(
        greyText("wizard-audit-time", entry.createdAt.empty() ? "—" : formatOrg(entry.createdAt, zone, language), 12),
        Gtk::PACK_SHRINK);
    row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
    list.pack_start(row, Gtk::PACK_SHRINK);
  }
  return list;
}

// Lays out stage 6: the summary, the history, the way back to the original server and the fix
// button. Its data come from installation_ and, for the history, from detail_, which
// refreshDetail() renews separately.
Gtk::Widget& InstallationWizardScreen::finishStage(const std::string& language) {
  auto& fields = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  fields.set_name("wizard-stage-6");
  if (!installation_) {
    fields.pack_start(*Gtk::make_managed<LiveEmpty>(container_, "notFound"), Gtk::PACK_SHRINK);
    return scrolling(fields, "wizard-stage-column");
  }
  Gtk::Box& summary = installationCard("wizard-summary");
  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  auto& tick = installationIcon(fw::ui::lucide::circleCheck, 28, "#22C55E");
  head.pack_start(tick, Gtk::PACK_SHRINK);
  head.pack_start(installationHeading("wizard-finish-title", tr("wiFinishTitle", language)), Gtk::PACK_EXPAND_WIDGET);
  summary.pack_start(head, Gtk::PACK_SHRINK);
  summary.pack_start(greyText("wizard-finish-desc", tr("wiFinishDesc", language)), Gtk::PACK_SHRINK);
  summary.pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
  const auto orDash = [](const std::string& text) { return text.empty() ? std::string("—") : text; };
  // The SIM number is isolated as left-to-right text so that its digits and plus sign keep their
  // order in a right-to-left language.
  const std::pair<const char*, std::string> rows[] = {
      {"wiDeviceName", orDash(installation_->deviceName)},
      {"wiSerial", orDash(installation_->serialNumber)},
      {"wiMaskedSim", installation_->simDisplay().empty() ? "—" : isolateLeftToRight(installation_->simDisplay())},
      {"wiVehicle", vehicleLabel(language)},
      {"wiStatus", tr(installationStatusLabelKey(installation_->status), language)},
  };
  for (const auto& [key, value] : rows)
    if (Gtk::Widget* row = labelledRow("wizard-summary", key, language, value))
      summary.pack_start(*row, Gtk::PACK_SHRINK);
  fields.pack_start(summary, Gtk::PACK_SHRINK);
  fields.pack_start(installationHeading("wizard-audit-title", tr("wiAudit", language)), Gtk::PACK_SHRINK);
  fields.pack_start(auditTrail(language), Gtk::PACK_SHRINK);
  // The way back needs the host the tracker used before. Without it the button stays disabled and
  // a note at the end says why.
  const bool recoverable = !installation_->originalServerHost.empty();
  auto& recoverButton = installationButton("wizard-recover", tr("wiRecover", language), Kind::outlined,
                                           fw::ui::lucide::archiveRestore, recoverable && !busy_);
  recoverButton.set_halign(Gtk::ALIGN_START);
  recoverButton.signal_clicked().connect([this] { fw::spawn(recover(this), kLogPrefix); });
  fields.pack_start(recoverButton, Gtk::PACK_SHRINK);
  auto& fix = installationButton("wizard-fix", tr("fcFix", language), Kind::outlined, fw::ui::lucide::wrench, !busy_);
  fix.set_halign(Gtk::ALIGN_START);
  fix.signal_clicked().connect([this] { pushFix(); });
  fields.pack_start(fix, Gtk::PACK_SHRINK);
  if (!recoverable)
    fields.pack_start(greyText("wizard-no-recovery", tr("wiNoRecovery", language), 12), Gtk::PACK_SHRINK);
  return scrolling(fields, "wizard-stage-column");
}

// Opens the fix screen of this installation at "/more/installations/<id>/fix". An empty route from
// recordRoute() means that none could be made, and then nothing is pushed.
void InstallationWizardScreen::pushFix() {
  if (!installation_) return;
  if (const std::string route = recordRoute("/more/installations/", installation_->id, "/fix"); !route.empty())
    router_.push(route);
}

// Reads the installation's detail again for its history. It replaces detail_ alone: installation_
// comes from the answers of the requests themselves. Callers spawn it without waiting, and it
// leaves busy_ untouched, so the buttons do not wait for it.
fw::Task<void> InstallationWizardScreen::refreshDetail(InstallationWizardScreen* self) {
  if (!self->installation_) co_return;
  const fw::LifetimeToken alive = self->lifetime_.token();
  // The id is copied because installation_ can be replaced while this coroutine is suspended.
  const std::string id = self->installation_->id;
  // Without the invalidation the provider could hand back the detail it already holds, and the new
  // history entry would not show.
  self->container_.invalidate(installationDetailProvider(id));
  try {
    fw::Task<InstallationDetail> reading =
        awaitSettled(self->container_, installationDetailProvider(id), self->lifetime_.cancellable());
    InstallationDetail detail = co_await std::move(reading);
    // The screen may have been destroyed during the wait. The token tells without touching self,
    // so it has to be asked before any member is used; the other coroutines here follow the same
    // rule after each co_await.
    if (!alive) co_return;
    self->detail_ = std::move(detail);
    self->ref_.rebuild();
  } catch (...) {
    // The old detail stays: the history shown is only one refresh behind.
    logUnlessCancelled(kLogPrefix, "the installation was not read again", std::current_exception());
  }
}

// Ends a request, for prepare(), record(), verify() and recover() alike. busy_ must be cleared
// first: takeHeldReply() does nothing while it is set, and an answer that came during the request
// would stay held.
void InstallationWizardScreen::endBusy() {
  busy_ = false;
  ref_.rebuild();
  takeHeldReply();
}

// Asks the server for the command's text and fills the type's slot. It returns the text to send,
// or nullopt when there is no installation, another request is running, or the request failed with
// no cached text to use.
fw::Task<std::optional<std::string>> InstallationWizardScreen::prepare(InstallationWizardScreen* self,
                                                                       std::string type) {
  if (!self->installation_ || self->busy_) co_return std::nullopt;
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string id = self->installation_->id;
  const std::string language = self->container_.read(localeProvider);
  // Set before the first wait, so a second click that arrives during the request is turned away by
  // the check above.
  self->busy_ = true;
  self->error_.reset();
  self->ref_.rebuild();
  std::optional<std::string> text;
  try {
    fw::Task<CommandCreateResult> preparing = prepareCommand(self->ref_, id, type, self->lifetime_.cancellable());
    CommandCreateResult prepared = co_await std::move(preparing);
    if (!alive) co_return prepared.body;
    // Kept for the fallback below: a later "check_config" preparation that fails can still offer
    // this text.
    cacheRenderedCommand(self->ref_, id, type, prepared.body);
    CommandSlot& held = self->slotOf(type);
    held.rendered = prepared.body;
    held.commandId = prepared.command.id;
    // The last answer belonged to the previous command; left in place, its parsed card would
    // appear under the new one.
    held.last.reset();
    held.cached = false;
    text = prepared.body;
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "a command was not prepared", std::current_exception());
    // From here on the slots, the error and the snack bar are touched, which is allowed only while
    // the screen lives.
    if (!alive) co_return std::nullopt;
    const std::exception_ptr failure = std::current_exception();
    std::optional<std::string> cached;
    // Only "check_config" may fall back on a cached text. For "set_server" `cached` stays empty,
    // so a failure always ends in the error message.
    if (type == kCheckConfig) cached = cachedRenderedCommand(self->ref_, id, type);
    if (type == kSetServer) {
      // The old "set_server" text and id go, so the card disappears and record() asks for a new
      // preparation instead of filing an answer under the earlier command.
      self->setServer_.rendered.clear();
      self->setServer_.commandId.clear();
    }
    if (!cached) {
      self->error_ = apiErrorMessage(failure, tr("errLoad", language));
    } else {
      // With a cached text the failure is not reported as an error: the slot is marked, a snack
      // bar tells the user, and the text is returned so that sendCommand() can go on. commandId is
      // not changed here, and record() needs one that is not empty.
      self->checkConfig_.rendered = *cached;
      self->checkConfig_.cached = true;
      self->tell("wiCached");
      text = cached;
    }
  }
  self->endBusy();
  co_return text;
}

// Prepares the command, starts listening, then opens the messenger. prepare() sets and clears
// busy_ itself, so the flag must still be clear when it is called, and it is clear again while the
// last two steps run.
fw::Task<void> InstallationWizardScreen::sendCommand(InstallationWizardScreen* self, std::string type) {
  if (!self->installation_ || self->busy_) co_return;
  const fw::LifetimeToken alive = self->lifetime_.token();
  fw::Task<std::optional<std::string>> preparing = prepare(self, type);
  const std::optional<std::string> text = co_await std::move(preparing);
  if (!alive || !text) co_return;
  // The listener is made at the first send and reused afterwards. Its callbacks hold a plain
  // pointer to the screen, which works because the screen owns the listener.
  if (!self->listener_) {
    self->listener_ = std::make_unique<SmsReplyListener>(
        *self->container_.read(messengerProvider), [self](SmsReply reply) { self->heardReply(reply); },
        [self] { self->heardEnd(); });
  }
  // A listener that throws counts the same as one that returns false: the SMS is still opened, and
  // the answer has to be pasted.
  bool listening = false;
  try {
    // Listening starts before the messenger opens, so that a quick answer from the tracker is not
    // missed.
    fw::Task<bool> starting = self->listener_->listen();
    listening = co_await std::move(starting);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the SMS answers cannot be followed", std::current_exception());
  }
  if (!alive) co_return;
  self->noReplyAccess_ = !listening;
  // An answer left in the field belongs to an earlier command and could otherwise be recorded for
  // this one.
  self->setReplyText("");
  // Without a listener nothing will arrive by itself, so no spinner is shown and heardReply()
  // stays inactive.
  self->awaiting_ = listening ? std::optional<std::string>(type) : std::nullopt;
  self->ref_.rebuild();
  co_await openSms(self, *text);
}

// Hands a text to the composer, addressed to the tracker's SIM. A result of false is announced as
// "wiCopied", true as "wiSmsLaunched" and an exception as "errLoad". Exceptions are caught here,
// so callers need no handling of their own.
fw::Task<void> InstallationWizardScreen::openSms(InstallationWizardScreen* self, std::string body) {
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string to = self->installation_ ? self->installation_->simPhoneNumber : std::string();
  const SmsComposer composer = self->container_.read(smsComposerProvider);
  bool launched = false;
  try {
    fw::Task<bool> composing = composer.composeSms(std::move(body), to);
    launched = co_await std::move(composing);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the SMS text was not handed over", std::current_exception());
    if (alive) self->tell("errLoad");
    co_return;
  }
  if (alive) self->tell(launched ? "wiSmsLaunched" : "wiCopied");
}

// Fills the answer field from the clipboard and records nothing; the user can still edit the text
// before saving it. Text already in the field is replaced only when the clipboard holds something.
void InstallationWizardScreen::pasteReply() {
  const TextClipboardReader read = container_.read(textClipboardReaderProvider);
  const fw::LifetimeToken alive = lifetime_.token();
  // The reader and the token are passed as parameters, so they live in the coroutine's frame after
  // this method has returned.
  fw::spawn(
      [](InstallationWizardScreen* self, TextClipboardReader read, fw::LifetimeToken alive) -> fw::Task<void> {
        std::optional<std::string> text;
        try {
          text = co_await read();
        } catch (...) {
          logUnlessCancelled(kLogPrefix, "the clipboard was not read", std::current_exception());
        }
        if (!alive) co_return;
        // An unreadable clipboard, an empty one and one with only blanks all end as an empty
        // string and give the same message.
        const std::string trimmedText = text ? fw::trimmedText(*text) : std::string();
        if (trimmedText.empty()) co_return self->tell("wiNothingToPaste");
        self->setReplyText(trimmedText);
      }(this, read, alive),
      kLogPrefix);
}

// Sends the tracker's answer to the server and stores what comes back. `heard` is the text of an
// SMS passed on by the platform; nullopt means the field. The outcome goes to the slot of `type`,
// whichever stage is on screen by then.
fw::Task<void> InstallationWizardScreen::record(InstallationWizardScreen* self, std::string type,
                                                std::optional<std::string> heard) {
  // One request at a time: an answer heard meanwhile waits for the running one.
  if (!self->installation_ || self->busy_) co_return;
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string language = self->container_.read(localeProvider);
  const std::string commandId = self->slot(type).commandId;
  // An answer is recorded against a prepared command. Without its id the user is asked to prepare
  // one first, and no request is made.
  if (commandId.empty()) co_return self->tell("wiPrepare");
  // An answer passed on by the platform is recorded from its own text; the field keeps
  // whatever the user was typing.
  const bool fromField = !heard.has_value();
  const std::string reply = fw::trimmedText(fromField ? self->replyText() : *heard);
  if (reply.empty()) co_return self->tell("wiReplyRequired");
  self->busy_ = true;
  self->error_.reset();
  self->ref_.rebuild();
  try {
    fw::Task<RecordedCommandResult> recording =
        recordCommandResult(self->ref_, commandId, self->installation_->id, reply, self->lifetime_.cancellable());
    RecordedCommandResult recorded = co_await std::move(recording);
    if (!alive) co_return;
    // The answer can change the installation as well as the command, so both are taken from the
    // result.
    self->installation_ = recorded.installation;
    self->slotOf(type).last = recorded.command;
    // After a heard answer the field is left alone, since its content was not what was sent. After
    // a failure it is kept too, so the user can try again.
    if (fromField) self->setReplyText("");
    fw::spawn(refreshDetail(self), kLogPrefix);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the answer was not recorded", std::current_exception());
    if (!alive) co_return;
    self->error_ = apiErrorMessage(std::current_exception(), tr("errLoad", language));
  }
  // Reached after success and failure alike; a path that skipped it would leave the buttons
  // disabled.
  self->endBusy();
}

// Receives each SMS from the listener and takes at most one answer per sent command: awaiting_ is
// cleared by the first that matches, and later ones are ignored until the next sendCommand().
void InstallationWizardScreen::heardReply(const SmsReply& reply) {
  if (!awaiting_ || !installation_) return;
  // Only the tracker's own SIM answers for it.
  if (normalizeSimPhone(reply.from) != normalizeSimPhone(installation_->simPhoneNumber)) {
    fw::debugLog(kLogPrefix, "an SMS from another number was left aside");
    return;
  }
  // Copied before the reset, which destroys the string inside awaiting_.
  const std::string type = *awaiting_;
  awaiting_.reset();
  // The answer is always held first, even when the screen is idle. takeHeldReply() then records it
  // at once, or leaves it for endBusy() when a request is running: an answer heard during a
  // verification is recorded after the verification ends.
  heldReply_ = std::make_pair(type, reply.body);
  ref_.rebuild();
  takeHeldReply();
}

// Passes a held answer on to record(), which would silently drop it if another request were
// running; hence the check of busy_ here.
void InstallationWizardScreen::takeHeldReply() {
  if (busy_ || !heldReply_) return;
  auto [type, body] = std::move(*heldReply_);
  // Cleared before recording starts: record() ends in endBusy(), which comes back here and would
  // otherwise record the same answer again.
  heldReply_.reset();
  fw::spawn(record(this, std::move(type), std::move(body)), kLogPrefix);
}

// The listener stopped without a matching answer. Only the spinner goes; the field and the
// prepared command stay, so the answer can still be pasted.
void InstallationWizardScreen::heardEnd() {
  if (!awaiting_) return;
  awaiting_.reset();
  ref_.rebuild();
}

// Asks the server whether the tracker is connected as it should be. Success moves on to stage 6, a
// negative outcome keeps stage 5 and gives its reason, and a failed request fills the error line.
fw::Task<void> InstallationWizardScreen::verify(InstallationWizardScreen* self) {
  if (!self->installation_ || self->busy_) co_return;
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string language = self->container_.read(localeProvider);
  self->busy_ = true;
  self->error_.reset();
  self->verifyReason_.clear();
  self->verifyMessage_.clear();
  self->ref_.rebuild();
  try {
    fw::Task<VerifyOutcome> verifying =
        verifyInstallation(self->ref_, self->installation_->id, self->lifetime_.cancellable());
    VerifyOutcome outcome = co_await std::move(verifying);
    if (!alive) co_return;
    if (outcome.verified) {
      // The outcome may come without an installation; the one already held is then kept.
      if (outcome.installation) self->installation_ = *outcome.installation;
      // stage_ is set directly, without setStage(), because endBusy() below rebuilds the screen
      // anyway.
      self->stage_ = 6;
      fw::spawn(refreshDetail(self), kLogPrefix);
    } else {
      self->verifyReason_ = outcome.reason;
      self->verifyMessage_ = outcome.message;
    }
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the verification did not run", std::current_exception());
    if (!alive) co_return;
    self->error_ = apiErrorMessage(std::current_exception(), tr("errLoad", language));
  }
  self->endBusy();
}

// Prepares the SMS that points the tracker back to its original server and opens it in the
// messenger. Unlike sendCommand() it uses no slot and does not wait for an answer.
fw::Task<void> InstallationWizardScreen::recover(InstallationWizardScreen* self) {
  if (!self->installation_ || self->busy_) co_return;
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string language = self->container_.read(localeProvider);
  const std::string id = self->installation_->id;
  self->busy_ = true;
  self->error_.reset();
  self->ref_.rebuild();
  try {
    fw::Task<CommandCreateResult> recovering = recoverInstallation(self->ref_, id, self->lifetime_.cancellable());
    CommandCreateResult recovery = co_await std::move(recovering);
    if (!alive) co_return;
    cacheRenderedCommand(self->ref_, id, "recovery", recovery.body);
    fw::spawn(refreshDetail(self), kLogPrefix);
    // The request is over at this point, so the buttons are released before the messenger opens.
    // The co_return after it keeps the endBusy() at the end from running a second time.
    self->endBusy();
    co_await openSms(self, recovery.body);
    co_return;
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the recovery was not prepared", std::current_exception());
    if (!alive) co_return;
    // When the failure brings no message of its own, the user reads that there is no way back, not
    // the general loading error.
    self->error_ = apiErrorMessage(std::current_exception(), tr("wiNoRecovery", language));
  }
  self->endBusy();
}

}  // namespace app
