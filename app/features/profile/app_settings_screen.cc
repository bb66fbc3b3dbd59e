/*
 * Lays out the settings page once in the constructor and fills in texts and states in build(),
 * which runs again when a watched value such as the language or the local-first flag changes. User
 * input goes the opposite way: the switch and the language choice write to their providers, and
 * the watches in build() bring the new value back to the widgets. placing_ separates the two
 * directions, so that values placed by build() are not taken for user input.
 */
#include "features/profile/app_settings_screen.h"

#include <router/router.h>
#include <state/state.h>

#include <string_view>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/bidi_isolate.h"
#include "components/dark_page.h"
#include "components/fixed_style.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "features/profile/switch_style.h"

namespace app {

namespace {

struct LanguageSegment {
  std::string_view code;
  std::string_view key;
};
// The position in this list is also the option's index in language_: the constructor adds the
// options in this order, and build() and chooseLanguage() look entries up by that index.
constexpr std::array<LanguageSegment, 3> kLanguages{{{"en", "langEn"}, {"fr", "langFr"}, {"ar", "langAr"}}};

struct InfoRow {
  std::string_view name;
  std::string_view titleKey;
  std::string_view valueKey;
};
// The order matters: build() addresses the zone row as index 3. The constructor creates the rows
// one by one from these entries, so a new entry needs a matching row in infoRows_.
constexpr std::array<InfoRow, 5> kInfoRows{{{"st-units", "stUnits", "stUnitsV"},
                                            {"st-map", "stMap", "stMapV"},
                                            {"st-theme", "stTheme", "stThemeV"},
                                            {"st-tz", "stTz", "stTzV"},
                                            {"st-privacy", "stPrivacy", "stPrivacyV"}}};

// Gives the option's index, so "fr" gives 1, and -1 for a language that has no segment; build()
// passes either on to select().
int segmentOf(const std::string& language) {
  for (std::size_t i = 0; i < kLanguages.size(); ++i)
    if (kLanguages[i].code == language) return static_cast<int>(i);
  return -1;
}

}  // namespace

AppSettingsScreen::AppSettingsScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_("app-settings-bar", tr("stTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      localFirst_("local-first", ""),
      infoRows_{fw::ui::ListRow(std::string(kInfoRows[0].name), ""), fw::ui::ListRow(std::string(kInfoRows[1].name), ""),
                fw::ui::ListRow(std::string(kInfoRows[2].name), ""), fw::ui::ListRow(std::string(kInfoRows[3].name), ""),
                fw::ui::ListRow(std::string(kInfoRows[4].name), "")},
      updates_(container),
      ref_(container, [this] { build(); }) {
  set_name("app-settings");
  column_.set_margin_start(16);
  column_.set_margin_end(16);
  column_.set_margin_top(16);
  column_.set_margin_bottom(24);
  applySettingsSwitchStyle(localFirst_.control());
  localFirst_.signalToggled().connect([this](bool on) {
    // Skips toggles that come from build() placing the switch. The comparison below also spares a
    // write when the provider already holds the value.
    if (placing_) return;
    const auto flag = container_.read(localFirstEnabledProvider.notifier());
    if (flag->state() != on) flag->set(on);
  });
  languageTitle_.set_name("st-language-title");
  languageTitle_.set_xalign(0);
  applyFixedStyle(languageTitle_, "* { font-weight: 700; }");
  // The options start with empty labels; the build at the end of the constructor fills them in the
  // current language.
  for (const auto& segment : kLanguages) language_.addOption("st-lang-" + std::string(segment.code), {});
  language_.signalSelected().connect(sigc::mem_fun(*this, &AppSettingsScreen::chooseLanguage));
  languageCard_.pack_start(languageTitle_, Gtk::PACK_SHRINK);
  languageCard_.pack_start(language_, Gtk::PACK_SHRINK);
  for (std::size_t i = 0; i < infoRows_.size(); ++i) {
    infoRows_[i].set_name(std::string(kInfoRows[i].name));
    // Information only: a row that does nothing on a click neither lights up nor takes the
    // selection or the focus, so that it does not look like one that would.
    infoRows_[i].set_activatable(false);
    infoRows_[i].set_selectable(false);
    infoRows_[i].set_can_focus(false);
    applyFixedStyle(infoRows_[i], "row, row:hover, row:selected { background: transparent; }");
    info_.append(infoRows_[i]);
  }
  infoCard_.pack_start(info_, Gtk::PACK_SHRINK);
  for (Gtk::Widget* part :
       std::initializer_list<Gtk::Widget*>{&localFirst_, &languageCard_, &infoCard_, &updates_})
    column_.pack_start(*part, Gtk::PACK_SHRINK);
  layOutDarkPage(*this, bar_, scroller_, "app-settings-list", column_, container_, router_);
  show_all();
  // Comes last because build() works on the options and rows set up above.
  ref_.rebuild();
}

void AppSettingsScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  const bool localFirst = ref_.watch(localFirstEnabledProvider);
  placing_ = true;
  bar_.setTitle(tr("stTitle", language));
  localFirst_.setTitle(tr("stLocalFirst", language));
  localFirst_.setSubtitle(tr("stLocalFirstHint", language));
  localFirst_.setActive(localFirst);
  languageTitle_.set_text(tr("stLang", language));
  // Each label is reached as the child widget of its choice; a choice whose child is not a label
  // keeps its text.
  for (int i = 0; i < language_.count(); ++i)
    if (auto* label = dynamic_cast<Gtk::Label*>(language_.choice(i).get_child()))
      label->set_text(tr(kLanguages[static_cast<std::size_t>(i)].key, language));
  language_.select(segmentOf(language));
  for (std::size_t i = 0; i < infoRows_.size(); ++i) {
    infoRows_[i].setTitle(tr(kInfoRows[i].titleKey, language));
    infoRows_[i].setSubtitle(tr(kInfoRows[i].valueKey, language));
  }
  // The zone row names the organisation's own zone, the clock every time is read and typed on.
  std::string zoneText = tr("stTzV", language);
  // Only the six characters of the placeholder are replaced: in "A {zone}" the match is at 2 and
  // characters 2 to 7 go. A text without it stays whole, and the zone is then not watched.
  if (const auto at = zoneText.find("{zone}"); at != std::string::npos)
    zoneText.replace(at, 6, isolatedIn(language, ref_.watch(orgTimezoneProvider)));
  // Overwrites the unfilled text that the loop above gave this row.
  infoRows_[3].setSubtitle(zoneText);
  placing_ = false;
}

void AppSettingsScreen::chooseLanguage(int index) {
  // Drops selections made by build() and any index outside kLanguages, so that the lookup below
  // stays in range.
  if (placing_ || index < 0 || index >= static_cast<int>(kLanguages.size())) return;
  const std::string chosen(kLanguages[static_cast<std::size_t>(index)].code);
  if (chosen == container_.read(localeProvider)) return;
  container_.read(localeProvider.notifier())->set(chosen);
}

}  // namespace app
