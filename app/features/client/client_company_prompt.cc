/*
 * Builds the card's widgets once and then lets two watched values, the language and the client
 * profile, drive it: build() sets the texts and decides whether the card is shown. A click only
 * navigates, so it is a change of the profile that hides the card, not the press.
 */
#include "features/client/client_company_prompt.h"

#include <router/router.h>
#include <state/state.h>
#include <ui/lucide.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "data/client/client_providers.h"

namespace app {

ClientCompanyPrompt::ClientCompanyPrompt(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      router_(router),
      icon_(fw::ui::lucide::building2),
      chevron_(fw::ui::lucide::chevronRight),
      ref_(container, [this] { build(); }) {
  card_.set_name(kKey);
  card_.set_relief(Gtk::RELIEF_NONE);
  applyFixedStyle(card_,
                  "button { background-image: none; background-color: #FFE7CC; border-radius: 12px; "
                  "border: none; padding: 12px; }");
  applyFixedStyle(icon_, "* { color: #3B2300; }");
  applyFixedStyle(chevron_, "* { color: #3B2300; }");
  title_.set_name("client-company-prompt-title");
  title_.set_xalign(0);
  title_.set_line_wrap(true);
  applyFixedStyle(title_, "label { font-weight: bold; color: #3B2300; }");
  body_.set_name("client-company-prompt-body");
  body_.set_xalign(0);
  body_.set_line_wrap(true);
  applyFixedStyle(body_, "label { color: #3B2300; }");
  texts_.pack_start(title_, Gtk::PACK_SHRINK);
  texts_.pack_start(body_, Gtk::PACK_SHRINK);
  row_.pack_start(icon_, Gtk::PACK_SHRINK);
  row_.pack_start(texts_, Gtk::PACK_EXPAND_WIDGET);
  row_.pack_end(chevron_, Gtk::PACK_SHRINK);
  card_.add(row_);
  card_.signal_clicked().connect([this] { router_.push("/client/company"); });
  pack_start(card_, Gtk::PACK_SHRINK);
  show_all_children();
  // Set on the card itself after its children are shown, so that a show_all from the page cannot
  // reveal it and the decision stays with build().
  set_no_show_all(true);
  ref_.rebuild();
}

void ClientCompanyPrompt::build() {
  const std::string language = ref_.watch(localeProvider);
  const auto profile = ref_.watch(clientProfileProvider).valueOrNull();
  title_.set_text(tr("coPromptTitle", language));
  body_.set_text(tr("coPromptBody", language));
  // Without a profile there is nothing to judge, so the card stays hidden.
  set_visible(profile && !profile->company.isComplete());
}

}  // namespace app
