/*
 * Shows the signed-in sessions and turns clicks into signals for the owner to act on. The
 * constructor sets up the fixed header and buttons once; build() then fills in the texts and
 * recreates the rows from the watched language, time zone and session list. Only the retry button
 * acts by itself, by invalidating the session provider. The busy flag is kept in the card because
 * the rows, with their buttons, are replaced on each build.
 */
#include "features/profile/sessions_card.h"

#include <state/state.h>
#include <ui/icon.h>
#include <ui/icon_button.h>
#include <ui/loading_spinner.h>
#include <ui/lucide.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/theme/kavri_colors.h"
#include "data/orgs/org_providers.h"
#include "data/profile/auth_session.h"
#include "features/profile/switch_style.h"

namespace app {

// The buttons start with empty labels because build() sets them in the current language. ref_ is
// declared last in the class, so it is destroyed before the widgets its callback writes to.
SessionsCard::SessionsCard(fw::ProviderContainer& container)
    : fw::ui::Card(Gtk::ORIENTATION_VERTICAL, 10),
      container_(container),
      logout_("", fw::ui::ActionButton::Kind::text),
      logoutAll_("", fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::logOut),
      ref_(container, [this] { build(); }) {
  set_name("pf-sessions");
  title_.set_name("pf-sessions-title");
  styleHeading(title_);
  subtitle_.set_name("pf-sessions-subtitle");
  styleHint(subtitle_);
  headerTexts_.pack_start(title_, Gtk::PACK_SHRINK);
  headerTexts_.pack_start(subtitle_, Gtk::PACK_SHRINK);
  logout_.set_name("pf-logout");
  logout_.set_valign(Gtk::ALIGN_CENTER);
  logout_.signal_clicked().connect([this] { signalLogout_.emit(); });
  header_.pack_start(headerTexts_, Gtk::PACK_EXPAND_WIDGET);
  header_.pack_end(logout_, Gtk::PACK_SHRINK);
  logoutAll_.set_name("pf-logout-all");
  logoutAll_.signal_clicked().connect([this] { signalLogoutAll_.emit(); });
  pack_start(header_, Gtk::PACK_SHRINK);
  pack_start(rows_, Gtk::PACK_SHRINK);
  pack_start(logoutAll_, Gtk::PACK_SHRINK);
  show_all();
  // Comes last, once the widgets that build() fills are named and packed.
  ref_.rebuild();
}

// Remembers the state as well as applying it, so that build() can give it to revoke buttons
// created later.
void SessionsCard::setBusy(bool busy) {
  busy_ = busy;
  logout_.set_sensitive(!busy);
  logoutAll_.set_sensitive(!busy);
  for (Gtk::Widget* revoke : revokes_) revoke->set_sensitive(!busy);
}

void SessionsCard::build() {
  const std::string language = ref_.watch(localeProvider);
  const std::string zone = ref_.watch(orgTimezoneProvider);
  title_.set_text(tr("pfSessions", language));
  subtitle_.set_text(tr("pfSessionsD", language));
  logout_.setLabel(tr("logout", language));
  logoutAll_.setLabel(tr("pfLogoutAll", language));
  const auto sessions = ref_.watch(authSessionsProvider);
  for (Gtk::Widget* old : rows_.get_children()) rows_.remove(*old);  // managed: removing destroys it
  // The pointers refer to buttons destroyed with the old rows, so they must go before setBusy()
  // walks the list again.
  revokes_.clear();
  // An error counts only when no new load is running. After a retry, a state with both an error
  // and loading skips this branch: it shows the spinner if there is no value, or the rows if an
  // earlier value is still there.
  if (sessions.hasError() && !sessions.isLoading()) {
    auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto& text = *Gtk::make_managed<Gtk::Label>(tr("pfSessionsFailed", language));
    text.set_name("pf-sessions-failed");
    text.set_xalign(0);
    auto& retry = *Gtk::make_managed<fw::ui::ActionButton>(tr("offRetry", language), fw::ui::ActionButton::Kind::text);
    retry.set_name("pf-sessions-retry");
    retry.signal_clicked().connect([this] { container_.invalidate(authSessionsProvider); });
    line.pack_start(text, Gtk::PACK_EXPAND_WIDGET);
    line.pack_end(retry, Gtk::PACK_SHRINK);
    rows_.pack_start(line, Gtk::PACK_SHRINK);
  } else if (!sessions.hasValue()) {
    auto& spinner = *Gtk::make_managed<fw::ui::LoadingSpinner>(18);
    spinner.set_name("pf-sessions-loading");
    spinner.set_halign(Gtk::ALIGN_START);
    rows_.pack_start(spinner, Gtk::PACK_SHRINK);
  } else {
    for (const AuthSession& session : sessions.requireValue()) {
      // Prefix for the row's widget names: id "7" gives pf-session-7, pf-session-7-title and so
      // on.
      const std::string name = "pf-session-" + session.id;
      auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
      row.set_name(name);
      auto& icon = *Gtk::make_managed<fw::ui::Icon>(session.current ? fw::ui::lucide::phone : fw::ui::lucide::globe);
      applyFixedStyle(icon, std::string("* { color: ") + (session.current ? KavriColors::accentOrange.css() : "#94A3B8") +
                                "; }");
      auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
      auto& title = *Gtk::make_managed<Gtk::Label>(
          session.current ? tr("pfThisDevice", language)
                          : session.deviceId.value_or(tr("pfOtherDevice", language)));
      title.set_name(name + "-title");
      title.set_xalign(0);
      title.set_ellipsize(Pango::ELLIPSIZE_END);
      auto& subtitle = *Gtk::make_managed<Gtk::Label>(sessionSubtitle(session, zone, language));
      subtitle.set_name(name + "-subtitle");
      styleHint(subtitle);
      texts.pack_start(title, Gtk::PACK_SHRINK);
      texts.pack_start(subtitle, Gtk::PACK_SHRINK);
      row.pack_start(icon, Gtk::PACK_SHRINK);
      row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
      // The current session gets no revoke button; it is ended through the sign-out in the header.
      if (!session.current) {
        auto& revoke = *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::logOut, tr("pfRevoke", language));
        revoke.set_name(name + "-revoke");
        revoke.set_valign(Gtk::ALIGN_CENTER);
        // The id is copied into the handler because session refers into a list that is gone once
        // build() returns, long before a click.
        revoke.signal_clicked().connect([this, id = session.id] { signalRevoke_.emit(id); });
        row.pack_end(revoke, Gtk::PACK_SHRINK);
        revokes_.push_back(&revoke);
      }
      rows_.pack_start(row, Gtk::PACK_SHRINK);
    }
  }
  rows_.show_all();
  // New revoke buttons start out enabled, so a rebuild in the middle of an action has to disable
  // them again.
  setBusy(busy_);
}

}  // namespace app
