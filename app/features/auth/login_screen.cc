/*
 * Builds the sign-in form once, then keeps it current in two layers: build() sets the texts for
 * the language in force, and render() shows the error, the busy flag and the password's
 * visibility. Submitting or choosing Google sets busy_ and spawns a coroutine that awaits the
 * authentication controller, and both paths meet in applyOutcome(), which navigates or stores an
 * error. The coroutines are static and carry a lifetime token, since the screen may be destroyed
 * while they wait, so self is used after a wait only once the token has been checked. The QR panel
 * follows its own path, from the size allocation through a zero-delay timer.
 */
#include "features/auth/login_screen.h"

#include <log/debug_log.h>

#include <async/spawn.h>
#include <state/state.h>
#include <ui/lucide.h>
#include <ui/style_class.h>
#include "features/auth/sign_in_navigation.h"

#include <array>
#include <string_view>

#include "base/i18n/language.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/platform/desktop_device_name.h"
#include "base/profile/client_app.h"
#include "components/fixed_style.h"
#include "components/ops_app_bar.h"
#include "components/theme/ops_dark.h"
#include "data/auth/auth_provider.h"
#include "features/auth/desktop_qr_sign_in.h"
#include "features/auth/entry_glyph.h"
#include "features/auth/login_error_text.h"
#include "features/auth/sign_in_timers_provider.h"
#include "features/auth/startup_org_wait.h"
#include "text/trimmed_text.h"

namespace app {

namespace {

using namespace std::chrono_literals;

struct LanguageSegment {
  std::string_view code;
  const char* key;
};
// The order here is the order of the segments: buildLayout() adds one option per entry, and
// build() and chooseLanguage() use a segment's index to look up its entry.
constexpr std::array<LanguageSegment, 3> kLanguages{{{"en", "langEn"}, {"fr", "langFr"}, {"ar", "langAr"}}};

constexpr const char* kEmailHint = "name@company.dz";

// Gives "ar" the index 2, and -1 to a language that has no segment.
int segmentOf(const std::string& language) {
  for (std::size_t i = 0; i < kLanguages.size(); ++i)
    if (kLanguages[i].code == language) return static_cast<int>(i);
  return -1;
}

// Counts Unicode characters, not bytes: eight Arabic letters count as 8, though they take 16 bytes
// in UTF-8.
int characters(const Glib::ustring& text) { return static_cast<int>(text.length()); }

// Whether the server ended the last session, which the screen then says. A container
// without the authentication state (a route shown alone) has no session to speak of.
bool sessionEndedByServer(fw::ProviderContainer& container) {
  try {
    return container.read(authProvider).sessionEnded;
  } catch (const std::exception& e) {
    fw::debugLog("login: ", std::string("no authentication state, nothing to say of a session: ") + e.what());
    return false;
  }
}

}  // namespace

// ref_ and lifetime_ are declared after the widgets, so they are destroyed before them; keep them
// last, because build() and the coroutines work on those widgets.
LoginScreen::LoginScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_(opsAppBar("login-bar", {})),
      column_(480, kColumnSpacing),
      logo_(62),
      email_("login-email", {}),
      password_("login-password", {}),
      forgot_({}, fw::ui::ActionButton::Kind::outlined),
      errorLine_("login-error"),
      submit_("login-submit"),
      language_("login-language"),
      ref_(container, [this] { build(); }) {
  set_name("login-screen");
  opsDark(*this);
  buildLayout();
  // Stored directly, not through setError(), because the rebuild below renders it. It is a
  // function and not a text so that a change of language translates the message again.
  if (sessionEndedByServer(container))
    errorText_ = [](const std::string& language) { return tr("authSessionEnded", language); };
  // Must follow buildLayout(): build() labels the language options that are added there, and would
  // find none before.
  ref_.rebuild();
}

LoginScreen::~LoginScreen() = default;

void LoginScreen::buildLayout() {
  tagLine_.set_name("login-tag-line");
  tagLine_.set_line_wrap(true);
  tagLine_.set_justify(Gtk::JUSTIFY_CENTER);
  tagLine_.get_style_context()->add_class(fw::ui::style::bodyMedium);
  badge_.set_name("login-badge");

  auto& emailEntry = email_.entry();
  emailEntry.set_input_purpose(Gtk::INPUT_PURPOSE_EMAIL);
  emailEntry.set_input_hints(Gtk::INPUT_HINT_NO_SPELLCHECK | Gtk::INPUT_HINT_NO_EMOJI);
  emailEntry.set_placeholder_text(kEmailHint);
  setEntryGlyph(emailEntry, Gtk::ENTRY_ICON_PRIMARY, fw::ui::lucide::mail);
  auto& passwordEntry = password_.entry();
  passwordEntry.set_input_purpose(Gtk::INPUT_PURPOSE_PASSWORD);
  passwordEntry.set_visibility(false);
  setEntryGlyph(passwordEntry, Gtk::ENTRY_ICON_PRIMARY, fw::ui::lucide::lock);
  // One signal serves both icons of the entry, so the position is tested: the lock at the start
  // does nothing, the eye at the end toggles.
  passwordEntry.signal_icon_press().connect([this](Gtk::EntryIconPosition position, const GdkEventButton*) {
    if (position == Gtk::ENTRY_ICON_SECONDARY) togglePassword();
  });
  passwordEntry.signal_activate().connect([this] { submit(); });
  card_.pack_start(email_, Gtk::PACK_SHRINK);
  card_.pack_start(password_, Gtk::PACK_SHRINK);

  forgot_.set_name("login-forgot");
  forgot_.signal_clicked().connect([this] { openForgot(); });
  submit_.signal_clicked().connect([this] { submit(); });

  divider_.set_name("login-divider");
  dividerStart_.set_valign(Gtk::ALIGN_CENTER);
  dividerEnd_.set_valign(Gtk::ALIGN_CENTER);
  divider_.pack_start(dividerStart_, Gtk::PACK_EXPAND_WIDGET);
  divider_.pack_start(or_, Gtk::PACK_SHRINK);
  divider_.pack_start(dividerEnd_, Gtk::PACK_EXPAND_WIDGET);

  google_.set_name("login-google");
  google_.get_style_context()->add_class(fw::ui::style::outlined);
  googleMark_.set_markup("<b>G</b>");
  googleContent_.set_halign(Gtk::ALIGN_CENTER);
  googleContent_.pack_start(googleMark_, Gtk::PACK_SHRINK);
  googleContent_.pack_start(googleText_, Gtk::PACK_SHRINK);
  google_.add(googleContent_);
  google_.signal_clicked().connect([this] { signInWithGoogle(); });

  qrSlot_.set_name("login-qr-slot");
  // The options start without a label; build() gives them one in the current language.
  for (const auto& segment : kLanguages) language_.addOption("login-language-" + std::string(segment.code), {});
  language_.signalSelected().connect([this](int index) { chooseLanguage(index); });

  // This is the order from top to bottom. The QR slot comes after the Google button and stays in
  // the column on a wide screen too, where it is hidden.
  for (Gtk::Widget* part :
       std::initializer_list<Gtk::Widget*>{&logo_, &tagLine_, &badge_, &card_, &forgot_, &errorLine_, &submit_,
                                           &divider_, &google_, &qrSlot_, &language_})
    column_.pack_start(*part, Gtk::PACK_SHRINK);
  column_.set_margin_top(kColumnSpacing);
  column_.set_margin_bottom(kColumnSpacing);
  column_.set_margin_start(16);
  column_.set_margin_end(16);
  scroll_.set_name("login-scroll");
  // Only the height scrolls: under POLICY_NEVER the content's minimum width becomes part of the
  // scroller's own request, so the form is not cut off sideways.
  scroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll_.set_hexpand(true);
  scroll_.add(column_);

  qrSide_.set_name("login-qr-side");
  qrSide_.set_size_request(kQrPaneWidth, -1);
  qrSide_.set_valign(Gtk::ALIGN_CENTER);
  qrSide_.set_margin_end(24);
  // Set before show_all_children(), which would otherwise show this pane, 380 wide and still
  // empty, before placeQrPanel() has chosen a side.
  qrSide_.set_no_show_all(true);
  split_.pack_start(scroll_, Gtk::PACK_EXPAND_WIDGET);
  split_.pack_start(qrSide_, Gtk::PACK_SHRINK);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(split_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  qrSide_.hide();
  // After showing the children, which would show the bar's back arrow again.
  bar_.showBack(false);
}

void LoginScreen::build() {
  // Watching, where render() merely reads, is what makes a change of language run build() again.
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("loginTitle", language));
  tagLine_.set_text(tr("brandTag", language));
  badge_.setTexts(specFor(buildProfile()).nameFor(language), tr("loginForFleet", language));
  email_.setLabel(tr("email", language));
  password_.setLabel(tr("password", language));
  forgot_.setLabel(tr("forgotQ", language));
  submit_.setLabel(tr("loginBtn", language));
  or_.set_text(tr("orDivider", language));
  googleText_.set_text(tr("googleBtn", language));
  for (int i = 0; i < language_.count(); ++i)
    if (auto* label = dynamic_cast<Gtk::Label*>(language_.choice(i).get_child()))
      label->set_text(tr(kLanguages[static_cast<std::size_t>(i)].key, language));
  language_.select(segmentOf(language));
  render();
}

// Derives the widgets' state from passwordHidden_, errorText_ and busy_, so code that changes one
// of these must see that render() runs afterwards. Both text fields stay editable while busy, as
// the sign-in works on copies of their values.
void LoginScreen::render() {
  const std::string language = ref_.read(localeProvider);
  auto& passwordEntry = password_.entry();
  passwordEntry.set_visibility(!passwordHidden_);
  setEntryGlyph(passwordEntry, Gtk::ENTRY_ICON_SECONDARY,
                passwordHidden_ ? fw::ui::lucide::eyeOff : fw::ui::lucide::eye);
  passwordEntry.set_icon_tooltip_text(tr(passwordHidden_ ? "loginShowPassword" : "loginHidePassword", language),
                                      Gtk::ENTRY_ICON_SECONDARY);
  // An empty function means no error. Otherwise the text is produced at each render, in the
  // language of that moment.
  errorLine_.setMessage(errorText_ ? std::optional<std::string>(errorText_(language)) : std::nullopt);
  submit_.setBusy(busy_);
  forgot_.set_sensitive(!busy_);
  google_.set_sensitive(!busy_);
}

void LoginScreen::setBusy(bool busy) {
  busy_ = busy;
  render();
}

void LoginScreen::setError(ErrorText error) {
  errorText_ = std::move(error);
  render();
}

// Both fields are checked before returning, so two mistakes show at once, and a field in order is
// given an empty error. The e-mail needs no more than an @, so "a@b" passes and "ab" does not; a
// password of 7 characters fails and one of 8 passes.
bool LoginScreen::checkFields() {
  const std::string language = ref_.read(localeProvider);
  const bool emailOk = email_.text().find('@') != Glib::ustring::npos;
  const bool passwordOk = characters(password_.text()) >= kMinPassword;
  email_.setError(emailOk ? Glib::ustring() : Glib::ustring(tr("emailInvalid", language)));
  password_.setError(passwordOk ? Glib::ustring() : Glib::ustring(tr("pwMin", language)));
  return emailOk && passwordOk;
}

void LoginScreen::submit() {
  if (busy_ || !checkFields()) return;
  // Set before setError(), whose render then shows the busy button and the cleared error together.
  busy_ = true;
  setError({});
  // Only the e-mail is trimmed; spaces around a password belong to it.
  fw::spawn(passwordSignIn(this, lifetime_.token(), container_.read(authProvider.notifier()),
                           fw::trimmedText(email_.text().raw()), password_.text().raw()),
            "login: ");
}

void LoginScreen::signInWithGoogle() {
  // Shares busy_ with submit(), so one kind of sign-in cannot start while the other awaits its
  // answer. The form's fields are not checked, as they play no part here.
  if (busy_) return;
  busy_ = true;
  setError({});
  fw::spawn(googleSignIn(this, lifetime_.token(), container_.read(authProvider.notifier())), "login: ");
}

void LoginScreen::openForgot() {
  if (!busy_) pushTo(router_, "/forgot");
}

void LoginScreen::togglePassword() {
  passwordHidden_ = !passwordHidden_;
  render();
}

// The index is checked before it reaches the array. Nothing is relabelled here: setting the
// provider leads back to build() through its watch.
void LoginScreen::chooseLanguage(int index) {
  if (index < 0 || index >= static_cast<int>(kLanguages.size())) return;
  container_.read(localeProvider.notifier())->set(std::string(kLanguages[static_cast<std::size_t>(index)].code));
}

// The strings are taken by value so that they live in the coroutine's frame; references to the
// caller's temporaries would dangle after the first suspension.
fw::Task<void> LoginScreen::passwordSignIn(LoginScreen* self, fw::LifetimeToken alive,
                                           std::shared_ptr<AuthController> controller, std::string email,
                                           std::string password) {
  LoginOutcome outcome = co_await controller->login(std::move(email), std::move(password), alive.cancellable());
  co_await applyOutcome(self, alive, std::move(outcome));
}

fw::Task<void> LoginScreen::googleSignIn(LoginScreen* self, fw::LifetimeToken alive,
                                         std::shared_ptr<AuthController> controller) {
  LoginOutcome outcome = co_await controller->googleSignIn(alive.cancellable());
  co_await applyOutcome(self, alive, std::move(outcome));
}

// Tests success first, then a second-factor challenge, then an enrolment, so an outcome carrying
// both of the last two goes to "/mfa". What is left over is shown as an error.
fw::Task<void> LoginScreen::applyOutcome(LoginScreen* self, fw::LifetimeToken alive, LoginOutcome outcome) {
  if (!alive) co_return;
  self->setBusy(false);
  if (outcome.isSuccess()) {
    // Taken out of self before the wait, because the screen may be gone after it, while the router
    // outlives the screen. The second check of the token keeps a screen already left from
    // navigating.
    fw::Router* router = &self->router_;
    auto timers = self->container_.read(signInTimersProvider);
    auto settling = settleStartupOrg(self->container_, std::move(timers), alive.cancellable());
    co_await settling;
    if (alive) goTo(*router, specFor(buildProfile()).homeRoute);
    co_return;
  }
  if (outcome.challengeToken) {
    pushTo(self->router_, "/mfa", *outcome.challengeToken);
    co_return;
  }
  if (outcome.enrollment) {
    pushTo(self->router_, "/mfa-enroll", *outcome.enrollment);
    co_return;
  }
  // Captures a copy of the outcome, since render() calls this long after the coroutine has ended.
  self->setError([outcome](const std::string& language) { return loginErrorText(outcome, language); });
}

void LoginScreen::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  const bool wide = allocation.get_width() >= kWideFrom;
  // The panel is already on the right side: a width of 1000 counts as wide, 999 as narrow. Any
  // pending move is dropped, as when a window is dragged over the limit and back within one turn
  // of the loop.
  if (qrPanel_ && wide == wide_) {
    relayout_.cancel();
    return;
  }
  // A move to this same side is already waiting, so a run of allocations does not keep restarting
  // the timer.
  if (relayout_.active() && wide == pendingWide_) return;
  pendingWide_ = wide;
  // Not while GTK is laying out: the panel moves on the next turn of the loop.
  relayout_ = fw::Timer::oneShot(0ms, [this] { placeQrPanel(pendingWide_); });
}

// Replaces the panel instead of moving it: the old one is managed, so removing it from its
// container destroys it, and a new one is created on the other side. A pointer obtained earlier
// from qrPanel() is invalid after that.
void LoginScreen::placeQrPanel(bool wide) {
  if (qrPanel_ && wide == wide_) return;
  if (qrPanel_) {
    if (auto* parent = qrPanel_->get_parent()) static_cast<Gtk::Container*>(parent)->remove(*qrPanel_);
    qrPanel_ = nullptr;
  }
  wide_ = wide;
  qrPanel_ = Gtk::make_managed<DesktopQrSignIn>(container_, desktopDeviceName());
  Gtk::Box& home = wide ? qrSide_ : qrSlot_;
  home.pack_start(*qrPanel_, Gtk::PACK_SHRINK);
  qrSide_.set_visible(wide);
  // Empty beside a wide screen's panel, the slot would still take a gap of the column.
  qrSlot_.set_visible(!wide);
  qrPanel_->show();
}

}  // namespace app
