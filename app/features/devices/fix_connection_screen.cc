/*
 * Builds the repair screen of one GPS installation, for users who hold gps.devices.manage. build()
 * watches the detail, readiness and status providers and redraws the cards from them and from the
 * screen's own state: busy_, preview_ and the message fields. The action coroutines set busy_,
 * wait for the server, store a result or an error and rebuild; after a successful verification,
 * completion or recovery, recheck() invalidates the three providers so that the cards reload. Each
 * coroutine takes a lifetime token before its first wait and leaves self alone afterwards unless
 * the token still holds.
 */
#include "features/devices/fix_connection_screen.h"

#include <async/spawn.h>
#include <glibmm/ustring.h>
#include <gtkmm/separator.h>
#include <gtkmm/spinner.h>
#include <http/url_encoding.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <ui/alert_dialog.h>
#include <ui/centred_column.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include "base/api/api_failure.h"
#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/confirm_fleet_action.h"
#include "components/fixed_style.h"
#include "components/labelled_row.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/ops_app_bar.h"
#include "components/theme/ops_dark.h"
#include "data/fleet/fleet_writes.h"
#include "data/gps/gps_operations.h"
#include "data/gps/gps_providers.h"
#include "data/orgs/org_providers.h"
#include "features/devices/installation_locked_view.h"
#include "features/devices/installation_pieces.h"
#include "features/devices/installation_status_chip.h"
#include "features/devices/sms_composer.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "fix connection: ";
constexpr int kContentWidth = 720;
// The rows take the texts fcDiag1 to fcDiag13, so raising this needs a text for each new number.
constexpr int kDiagnosisRows = 13;

using Kind = fw::ui::ActionButton::Kind;

// A data card's content, or its loading or error view while it has no data.
template <class T, class Make>
Gtk::Widget& dataCard(fw::ProviderContainer& container, const std::string& name, const fw::AsyncValue<T>& value,
                      std::function<void()> retry, Make make) {
  // A value is looked at before an error, so if both are present the card keeps its data and the
  // error is neither drawn nor logged.
  if (value.hasValue()) return make(value.requireValue());
  Gtk::Box& card = installationCard(name);
  if (value.hasError()) {
    logUnlessCancelled(kLogPrefix, "a card's data did not load", value.exception());
    auto& failed = *Gtk::make_managed<LiveError>(container, std::move(retry));
    failed.set_name(name + "-failed");
    card.pack_start(failed, Gtk::PACK_SHRINK);
  } else {
    auto& loading = *Gtk::make_managed<LiveLoading>(container);
    loading.set_name(name + "-loading");
    card.pack_start(loading, Gtk::PACK_SHRINK);
  }
  return card;
}

// Recovery needs both halves: a host without a port, or a port without a host, counts as no
// backup. backupCard relies on this when it dereferences the port.
bool hasBackup(const GpsInstallation& installation) {
  return !installation.originalServerHost.empty() && installation.originalServerPort.has_value();
}

std::string orDash(const std::string& text) { return text.empty() ? std::string("—") : text; }

Gtk::Label& line(const std::string& name, const std::string& text, const char* colour) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_xalign(0.0f);
  label.set_line_wrap(true);
  applyFixedStyle(label, std::string("* { color: ") + colour + "; font-size: 14px; }");
  return label;
}

}  // namespace

// The title is read once here, as ref_ watches nothing yet; build() sets it again whenever the
// language changes. Whether a back button shows is settled here and not looked at again. The first
// build is requested last, when the bar, the scroller and the body are already in place.
FixConnectionScreen::FixConnectionScreen(fw::ProviderContainer& container, fw::Router& router,
                                         std::string installationId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      id_(std::move(installationId)),
      bar_(opsAppBar("fix-bar", tr("fcTitle", container.read(localeProvider)))),
      ref_(container, [this] { build(); }) {
  set_name("fix-screen");
  applyFixedStyle(*this, "* { background-color: #0F172A; }");
  opsDark(*this);
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  auto& column = *Gtk::make_managed<fw::ui::CentredColumn>(kContentWidth, 0);
  column.set_name("fix-column");
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(16);
  column.set_margin_bottom(24);
  column.pack_start(cards_, Gtk::PACK_SHRINK);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(column);
  scroller_.set_vexpand(true);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

void FixConnectionScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("fcTitle", language));
  // Without the permission the method ends before the three installation providers are watched, so
  // a locked screen asks for no data. Because the permission is watched, the cards appear by
  // themselves once it is granted.
  if (!ref_.watch(hasOrgPermissionProvider(std::string("gps.devices.manage"))))
    return body_.display(installationLockedView("fix-locked", language));
  // No parent means the scroller is not on show, as on the first build; otherwise it is left in
  // place and only the cards inside it are swapped.
  if (scroller_.get_parent() == nullptr) body_.display(scroller_);
  const auto detail = ref_.watch(installationDetailProvider(id_));
  const auto readiness = ref_.watch(installationReadinessProvider(id_));
  const auto status = ref_.watch(installationStatusProvider(id_));
  // Shared by the four data cards: a retry on one of them reloads all three providers. The header
  // and backup cards both draw from detail, so they load and fail together.
  const auto retry = [this] { recheck(); };
  auto& cards = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 14);
  cards.pack_start(dataCard(container_, "fix-header", detail, retry,
                            [&](const InstallationDetail& d) -> Gtk::Widget& { return headerCard(d, language); }),
                   Gtk::PACK_SHRINK);
  cards.pack_start(dataCard(container_, "fix-backup", detail, retry,
                            [&](const InstallationDetail& d) -> Gtk::Widget& { return backupCard(d, language); }),
                   Gtk::PACK_SHRINK);
  cards.pack_start(dataCard(container_, "fix-readiness", readiness, retry,
                            [&](const InstallationReadiness& r) -> Gtk::Widget& { return readinessCard(r, language); }),
                   Gtk::PACK_SHRINK);
  cards.pack_start(
      dataCard(container_, "fix-status", status, retry,
               [&](const InstallationStatusSnapshot& s) -> Gtk::Widget& { return statusCard(s, language); }),
      Gtk::PACK_SHRINK);
  cards.pack_start(diagnosisCard(language), Gtk::PACK_SHRINK);
  // preview_ is unset until repreview() has had an answer; previewCard dereferences it without a
  // check of its own.
  if (preview_) cards.pack_start(previewCard(language), Gtk::PACK_SHRINK);
  cards.pack_start(actionsCard(language), Gtk::PACK_SHRINK);
  cards_.display(cards, false);
}

Gtk::Widget& FixConnectionScreen::headerCard(const InstallationDetail& detail, const std::string& language) {
  const GpsInstallation& installation = detail.installation;
  Gtk::Box& card = installationCard("fix-header");
  auto& title = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  // The first text that is not empty wins: no device name but the serial number "A17" gives "A17",
  // and with neither the heading falls back to the installation's id.
  const std::string name = !installation.deviceName.empty()     ? installation.deviceName
                           : !installation.serialNumber.empty() ? installation.serialNumber
                                                                : id_;
  auto& heading = *Gtk::make_managed<Gtk::Label>(name);
  heading.set_name("fix-header-title");
  heading.set_xalign(0.0f);
  heading.set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(heading, "* { color: #FFFFFF; font-size: 20px; font-weight: bold; }");
  title.pack_start(heading, Gtk::PACK_EXPAND_WIDGET);
  title.pack_end(*Gtk::make_managed<InstallationStatusChip>(container_, installation.status), Gtk::PACK_SHRINK);
  card.pack_start(title, Gtk::PACK_SHRINK);
  const std::string target =
      installationTarget(installation.targetServerHost, installation.targetServerPort, installation.targetProtocol);
  // Both values have a text for the empty case, a dash or notAvailable. The SIM number is isolated
  // left to right so that its characters keep their order inside right-to-left text.
  const std::pair<const char*, std::string> rows[] = {
      {"wiMaskedSim", installation.simDisplay().empty() ? "—" : isolateLeftToRight(installation.simDisplay())},
      {"fcTarget", target.empty() ? tr("notAvailable", language) : target},
  };
  for (const auto& [key, value] : rows)
    if (Gtk::Widget* row = labelledRow("fix-header", key, language, value)) card.pack_start(*row, Gtk::PACK_SHRINK);
  return card;
}

Gtk::Widget& FixConnectionScreen::backupCard(const InstallationDetail& detail, const std::string& language) {
  const GpsInstallation& installation = detail.installation;
  // Decides both the text and the button, so the button is never live beside the text that says
  // there is no backup. recover() tests the detail again, since the data may have changed after
  // this card was drawn.
  const bool backup = hasBackup(installation);
  Gtk::Box& card = installationCard("fix-backup");
  card.pack_start(installationHeading("fix-backup-title", tr("fcOriginalBackup", language)), Gtk::PACK_SHRINK);
  card.pack_start(installationNote("fix-backup-server", backup ? installation.originalServerHost + ":" +
                                                                     std::to_string(*installation.originalServerPort)
                                                               : tr("wiNoRecovery", language)),
                  Gtk::PACK_SHRINK);
  auto& button = installationButton("fix-recover", tr("wiRecover", language), Kind::outlined,
                                    fw::ui::lucide::archiveRestore, backup && !busy_);
  button.set_halign(Gtk::ALIGN_START);
  button.signal_clicked().connect([this] { fw::spawn(recover(this), kLogPrefix); });
  card.pack_start(button, Gtk::PACK_SHRINK);
  return card;
}

Gtk::Widget& FixConnectionScreen::readinessCard(const InstallationReadiness& readiness, const std::string& language) {
  Gtk::Box& card = installationCard("fix-readiness");
  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  head.pack_start(installationHeading("fix-readiness-title", tr("fcReadiness", language)), Gtk::PACK_EXPAND_WIDGET);
  auto& again =
      installationButton("fix-recheck", tr("wiRecheck", language), Kind::text, fw::ui::lucide::refreshCw, !busy_);
  again.signal_clicked().connect([this] { recheck(); });
  head.pack_end(again, Gtk::PACK_SHRINK);
  card.pack_start(head, Gtk::PACK_SHRINK);
  // The verdict is the ready flag as received; it is not worked out from the checks listed below
  // it.
  card.pack_start(line("fix-ready", tr(readiness.ready ? "fcReady" : "fcNotReady", language),
                       readiness.ready ? "#22C55E" : "#F87171"),
                  Gtk::PACK_SHRINK);
  card.pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
  if (readiness.checks.empty()) {
    card.pack_start(installationNote("fix-checks-none", tr("notAvailable", language)), Gtk::PACK_SHRINK);
    return card;
  }
  int n = 0;
  for (const ReadinessCheck& check : readiness.checks) {
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    row.set_name("fix-check-" + std::to_string(n++));
    auto& icon = installationIcon(check.ok ? fw::ui::lucide::circleCheck : fw::ui::lucide::circleX, 18,
                                  check.ok ? "#22C55E" : "#F87171");
    row.pack_start(icon, Gtk::PACK_SHRINK);
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto& key = *Gtk::make_managed<Gtk::Label>(Glib::ustring(check.key).uppercase());
    key.set_name("fix-check-key");
    key.set_xalign(0.0f);
    applyFixedStyle(key, "* { color: #FFFFFF; font-size: 13px; font-weight: bold; }");
    texts.pack_start(key, Gtk::PACK_SHRINK);
    if (!check.detail.empty()) texts.pack_start(installationNote("fix-check-detail", check.detail), Gtk::PACK_SHRINK);
    row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
    card.pack_start(row, Gtk::PACK_SHRINK);
  }
  return card;
}

Gtk::Widget& FixConnectionScreen::statusCard(const InstallationStatusSnapshot& status, const std::string& language) {
  Gtk::Box& card = installationCard("fix-status");
  card.pack_start(installationHeading("fix-status-title", tr("wiStatus", language)), Gtk::PACK_SHRINK);
  std::string last;
  // Joins the parts that have text, with the separator only between them: type "A", no delivery
  // status and result "B" give "A · B". A command with three empty parts leaves last empty and
  // shows as a dash, while no command at all shows as notAvailable.
  if (status.lastCommand)
    for (const std::string& part :
         {status.lastCommand->type, status.lastCommand->deliveryStatus, status.lastCommand->result})
      if (!part.empty()) last += (last.empty() ? "" : " · ") + part;
  const std::pair<const char*, std::string> rows[] = {
      {"fcTarget", status.targetLabel()},
      {"wiAttempts", std::to_string(status.attemptCount)},
      {"fcLastCommand", status.lastCommand ? orDash(last) : tr("notAvailable", language)},
  };
  for (const auto& [key, value] : rows)
    if (Gtk::Widget* row = labelledRow("fix-status", key, language, value)) card.pack_start(*row, Gtk::PACK_SHRINK);
  return card;
}

Gtk::Widget& FixConnectionScreen::diagnosisCard(const std::string& language) {
  Gtk::Box& card = installationCard("fix-diagnosis");
  card.pack_start(installationHeading("fix-diagnosis-title", tr("fcDiagnosis", language)), Gtk::PACK_SHRINK);
  // The same checklist whatever the installation's state: it is what to look at on the
  // vehicle, not what the server knows.
  for (int n = 1; n <= kDiagnosisRows; ++n) {
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    row.set_name("fix-diag-" + std::to_string(n));
    auto& icon = installationIcon(fw::ui::lucide::info, 16, "#60A5FA");
    row.pack_start(icon, Gtk::PACK_SHRINK);
    row.pack_start(
        line("fix-diag-" + std::to_string(n) + "-text", tr("fcDiag" + std::to_string(n), language), "#E2E8F0"),
        Gtk::PACK_EXPAND_WIDGET);
    card.pack_start(row, Gtk::PACK_SHRINK);
  }
  return card;
}

Gtk::Widget& FixConnectionScreen::previewCard(const std::string& language) {
  Gtk::Box& card = installationCard("fix-preview");
  card.pack_start(installationHeading("fix-preview-title", tr("wiSmsBody", language)), Gtk::PACK_SHRINK);
  auto& body = *Gtk::make_managed<Gtk::Label>(*preview_);
  body.set_name("fix-preview-body");
  // Selectable, so that the user can copy the message by hand.
  body.set_selectable(true);
  body.set_line_wrap(true);
  // A message may hold a long run without spaces; WRAP_WORD_CHAR breaks inside a word when it does
  // not fit the line.
  body.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  body.set_xalign(0.0f);
  applyFixedStyle(body, "* { color: #E2E8F0; font-family: monospace; font-size: 13px; }");
  card.pack_start(body, Gtk::PACK_SHRINK);
  return card;
}

// Draws five buttons from one table and, under them, whichever messages are set: a verification
// reason, an error, a success text. The reason can stand beside the others, since startBusy()
// clears error_ and success_ but only retryVerify() clears reason_ and message_.
Gtk::Widget& FixConnectionScreen::actionsCard(const std::string& language) {
  Gtk::Box& card = installationCard("fix-actions");
  card.pack_start(installationHeading("fix-actions-title", tr("fcActions", language)), Gtk::PACK_SHRINK);
  struct Action {
    const char* name;
    const char* key;
    Kind kind;
    char32_t glyph;
    std::function<void()> run;
  };
  const Action actions[] = {
      {"fix-verify", "fcRetryVerify", Kind::filled, fw::ui::lucide::badgeCheck,
       [this] { fw::spawn(retryVerify(this), kLogPrefix); }},
      {"fix-repreview", "fcRepreviewSms", Kind::outlined, fw::ui::lucide::messageCircle,
       [this] { fw::spawn(repreview(this), kLogPrefix); }},
      {"fix-complete", "fcComplete", Kind::outlined, fw::ui::lucide::check,
       [this] { fw::spawn(complete(this), kLogPrefix); }},
      {"fix-wizard", "fcBackToWizard", Kind::outlined, fw::ui::lucide::arrowLeft, [this] { backToWizard(); }},
      {"fix-support", "fcSupport", Kind::outlined, fw::ui::lucide::circleHelp, [this] { support(); }},
  };
  for (const Action& action : actions) {
    auto& button = installationButton(action.name, tr(action.key, language), action.kind, action.glyph, !busy_);
    button.set_hexpand(true);
    // The signal keeps its own copy of run, so the table may go when the method returns; the copy
    // holds nothing but this.
    button.signal_clicked().connect(action.run);
    card.pack_start(button, Gtk::PACK_SHRINK);
  }
  if (const auto reason = verifyReasonText(reason_, message_, language))
    card.pack_start(line("fix-reason", *reason, "#FBBF24"), Gtk::PACK_SHRINK);
  if (error_) card.pack_start(line("fix-error", *error_, "#F87171"), Gtk::PACK_SHRINK);
  if (success_) card.pack_start(line("fix-success", *success_, "#22C55E"), Gtk::PACK_SHRINK);
  if (busy_) {
    auto& spinner = *Gtk::make_managed<Gtk::Spinner>();
    spinner.set_name("fix-busy");
    spinner.set_size_request(20, 20);
    spinner.set_halign(Gtk::ALIGN_CENTER);
    spinner.start();
    card.pack_start(spinner, Gtk::PACK_SHRINK);
  }
  return card;
}

// Called before the first wait for the server, so the next click finds busy_ set and the rebuild
// draws the buttons insensitive. The error and success texts of the earlier action go at the same
// moment.
void FixConnectionScreen::startBusy() {
  busy_ = true;
  error_.reset();
  success_.reset();
  ref_.rebuild();
}

// Each action that called startBusy() must come here on success and on failure alike, or the
// buttons stay insensitive. The exception is a screen that is gone: the coroutine then returns
// without touching it.
void FixConnectionScreen::endBusy() {
  busy_ = false;
  ref_.rebuild();
}

// Invalidates through container_, for it runs from clicks and coroutines, outside a build. The
// detail is included because the header's status chip and the backup card are drawn from it.
void FixConnectionScreen::recheck() {
  container_.invalidate(installationReadinessProvider(id_));
  container_.invalidate(installationStatusProvider(id_));
  container_.invalidate(installationDetailProvider(id_));
}

fw::Task<void> FixConnectionScreen::retryVerify(FixConnectionScreen* self) {
  // Nothing is awaited between this test and startBusy(), so two clicks cannot both get through.
  if (self->busy_) co_return;
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string language = self->container_.read(localeProvider);
  // Cleared before startBusy(), whose rebuild then already draws the card without the previous
  // reason.
  self->reason_.clear();
  self->message_.clear();
  self->startBusy();
  try {
    fw::Task<VerifyOutcome> verifying = verifyInstallation(self->ref_, self->id_, self->lifetime_.cancellable());
    VerifyOutcome outcome = co_await std::move(verifying);
    if (!alive) co_return;
    // A refusal is an ordinary answer, not an exception: it leaves reason_ and message_ for the
    // amber line and the other cards as they are. Only a verified outcome reloads the data.
    if (outcome.verified) {
      self->success_ = tr("wiVerified", language);
      self->recheck();
    } else {
      self->reason_ = outcome.reason;
      self->message_ = outcome.message;
    }
  } catch (...) {
    // Logging needs nothing of self and comes before the check, so a failure is recorded even if
    // the screen has closed, unless it was a cancellation.
    logUnlessCancelled(kLogPrefix, "the verification did not run", std::current_exception());
    if (!alive) co_return;
    self->error_ = apiErrorMessage(std::current_exception(), tr("errLoad", language));
  }
  self->endBusy();
}

fw::Task<void> FixConnectionScreen::repreview(FixConnectionScreen* self) {
  if (self->busy_) co_return;
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string language = self->container_.read(localeProvider);
  self->startBusy();
  try {
    fw::Task<CommandPreview> previewing =
        previewInstallationCommand(self->ref_, self->id_, self->lifetime_.cancellable());
    CommandPreview preview = co_await std::move(previewing);
    if (!alive) co_return;
    self->preview_ = preview.body;
    // Puts the text on screen before the composer opens, while busy_ still holds the buttons; if
    // composing then fails, the preview stays and the error appears with it.
    self->ref_.rebuild();
    const SmsComposer composer = self->container_.read(smsComposerProvider);
    fw::Task<bool> composing = composer.composeSms(preview.body, preview.to);
    const bool launched = co_await std::move(composing);
    // The screen can also close during the wait for the composer, so the token is tested a second
    // time.
    if (!alive) co_return;
    if (auto* host = fw::ui::WindowHost::of(*self))
      host->snackBars().showMessage(tr(launched ? "wiSmsLaunched" : "wiCopied", language));
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the server settings were not previewed", std::current_exception());
    if (!alive) co_return;
    self->error_ = apiErrorMessage(std::current_exception(), tr("errLoad", language));
  }
  self->endBusy();
}

fw::Task<void> FixConnectionScreen::complete(FixConnectionScreen* self) {
  if (self->busy_) co_return;
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string language = self->container_.read(localeProvider);
  self->startBusy();
  try {
    fw::Task<InstallationCompletion> completing =
        completeInstallation(self->ref_, self->id_, self->lifetime_.cancellable());
    // The result is not used: coming back without an exception is what counts as completed.
    co_await std::move(completing);
    if (!alive) co_return;
    self->success_ = tr("fcCompleted", language);
    self->recheck();
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the installation was not completed", std::current_exception());
    if (!alive) co_return;
    self->error_ = apiErrorMessage(std::current_exception(), tr("fcCompleteConflict", language));
  }
  self->endBusy();
}

fw::Task<void> FixConnectionScreen::recover(FixConnectionScreen* self) {
  if (self->busy_) co_return;
  const fw::LifetimeToken alive = self->lifetime_.token();
  const std::string language = self->container_.read(localeProvider);
  // A one-time read of what the cards show. Without data, or without a backup, the method stops
  // before it asks anything; busy_ has not been set yet, so a plain rebuild is enough to show the
  // error.
  const auto detail = self->container_.read(installationDetailProvider(self->id_));
  if (!detail.hasValue()) {
    self->error_ = tr("errLoad", language);
    co_return self->ref_.rebuild();
  }
  if (!hasBackup(detail.requireValue().installation)) {
    self->error_ = tr("wiNoRecovery", language);
    co_return self->ref_.rebuild();
  }
  // Starts as no, so a dialog that throws counts as a refusal: the failure is logged and nothing
  // is sent.
  bool yes = false;
  try {
    fw::Task<bool> asking =
        confirmFleetAction(*self, self->container_, tr("fcConfirm", language), tr("fcRecoverConfirmTitle", language),
                           tr("fcRecoverConfirmBody", language));
    yes = co_await std::move(asking);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the recovery was not asked", std::current_exception());
  }
  if (!alive || !yes) co_return;
  self->startBusy();
  try {
    fw::Task<CommandCreateResult> recovering =
        recoverInstallation(self->ref_, self->id_, self->lifetime_.cancellable());
    // The reply carries the text and the recipient of the message, so the composer can open only
    // after the server has answered.
    CommandCreateResult recovery = co_await std::move(recovering);
    if (!alive) co_return;
    const SmsComposer composer = self->container_.read(smsComposerProvider);
    fw::Task<bool> composing = composer.composeSms(recovery.body, recovery.to);
    const bool launched = co_await std::move(composing);
    if (!alive) co_return;
    if (auto* host = fw::ui::WindowHost::of(*self))
      host->snackBars().showMessage(tr(launched ? "wiSmsLaunched" : "wiCopied", language));
    self->success_ = tr("wiRecoverSent", language);
    self->recheck();
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the recovery was not sent", std::current_exception());
    if (!alive) co_return;
    self->error_ = apiErrorMessage(std::current_exception(), tr("wiNoRecovery", language));
  }
  self->endBusy();
}

void FixConnectionScreen::backToWizard() {
  // recordRoute can give an empty route, and then the screen stays. replace() puts the wizard in
  // this screen's place, so stepping back from it does not lead here again.
  if (const std::string route = recordRoute("/more/installations/", id_); !route.empty()) router_.replace(route);
}

void FixConnectionScreen::support() {
  auto* host = fw::ui::WindowHost::of(*this);
  if (!host) return;
  const std::string language = container_.read(localeProvider);
  // What is on screen now: the dialog never waits for a card.
  std::string target;
  const auto status = container_.read(installationStatusProvider(id_));
  const auto detail = container_.read(installationDetailProvider(id_));
  // The status comes first and the detail stands in only when there is no status; a status with an
  // empty label does not fall through to the detail. With neither loaded, target stays empty and
  // its label is left out.
  if (status.hasValue()) {
    target = status.requireValue().targetLabel();
  } else if (detail.hasValue()) {
    const GpsInstallation& installation = detail.requireValue().installation;
    target =
        installationTarget(installation.targetServerHost, installation.targetServerPort, installation.targetProtocol);
  }
  fw::ui::AlertDialog& dialog =
      host->openDialog("fix-support-dialog", tr("fcSupport", language), tr("fcSupportBody", language));
  opsDark(dialog);
  auto& content = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  auto& id = *Gtk::make_managed<Gtk::Label>(id_);
  id.set_name("fix-support-id");
  id.set_selectable(true);
  id.set_xalign(0.0f);
  content.pack_start(id, Gtk::PACK_SHRINK);
  if (!target.empty()) {
    auto& where = *Gtk::make_managed<Gtk::Label>(target);
    where.set_name("fix-support-target");
    where.set_selectable(true);
    where.set_xalign(0.0f);
    content.pack_start(where, Gtk::PACK_SHRINK);
  }
  // GTK 3 widgets start hidden; the labels need this to appear in the dialog.
  content.show_all();
  dialog.setContent(content);
  dialog.addButton("close", tr("fcCancel", language), Kind::filled);
}

}  // namespace app
