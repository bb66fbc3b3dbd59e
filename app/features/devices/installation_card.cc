#include "features/devices/installation_card.h"

#include <gtkmm/label.h>
#include <ui/action_button.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/release_child.h>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/card_line.h"
#include "components/fixed_style.h"
#include "data/gps/installation_status.h"
#include "features/devices/installation_status_chip.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr char kCardCss[] =
    "* { background-color: #1E293B; background-image: none; border-radius: 16px; padding: 12px; border: none; }";
constexpr const char* kInstallations = "/more/installations/";
constexpr int kIndent = 26;  // under the SIM icon

}  // namespace

std::string installationTitle(const GpsInstallation& installation) {
  if (!installation.deviceName.empty()) return installation.deviceName;
  if (!installation.serialNumber.empty()) return installation.serialNumber;
  return installation.id;
}

InstallationCard::InstallationCard(fw::ProviderContainer& container, fw::Router& router, GpsInstallation installation)
    : container_(container),
      router_(router),
      installation_(std::move(installation)),
      ref_(container, [this] { build(); }) {
  set_name("installation-card-" + installation_.id);
  set_relief(Gtk::RELIEF_NONE);
  applyFixedStyle(*this, kCardCss);
  add(column_);
  signal_clicked().connect([this] { openResume(); });
  ref_.rebuild();
}

void InstallationCard::build() {
  const std::string language = ref_.watch(localeProvider);
  fw::ui::releaseChildren(column_);
  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  head.pack_start(cardLine("installation-title", installationTitle(installation_),
                           "* { color: #FFFFFF; font-size: 15px; font-weight: bold; }"),
                  Gtk::PACK_EXPAND_WIDGET);
  head.pack_start(*Gtk::make_managed<InstallationStatusChip>(container_, installation_.status), Gtk::PACK_SHRINK);
  column_.pack_start(head, Gtk::PACK_SHRINK);
  if (installation_.profile) {
    const std::string label = installation_.profile->label();
    if (!label.empty())
      column_.pack_start(cardLine("installation-profile", label, "* { color: #94A3B8; font-size: 13px; }"),
                         Gtk::PACK_SHRINK);
  }
  auto& sim = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::phone);
  applyFixedStyle(icon, "* { color: #94A3B8; font-size: 16px; }");
  sim.pack_start(icon, Gtk::PACK_SHRINK);
  const std::string simText = installation_.simDisplay().empty() ? "—" : installation_.simDisplay();
  auto& simLine = cardLine("installation-sim", simText, "* { color: #E2E8F0; font-size: 13px; }");
  simLine.set_direction(Gtk::TEXT_DIR_LTR);
  sim.pack_start(simLine, Gtk::PACK_EXPAND_WIDGET);
  column_.pack_start(sim, Gtk::PACK_SHRINK);
  for (const auto& [key, value] : {std::pair<const char*, std::string>{"wiParsedIccid", installation_.iccidDisplay()},
                                   std::pair<const char*, std::string>{"wiParsedImei", installation_.imeiDisplay()}}) {
    if (value.empty()) continue;
    auto& extra =
        cardLine("installation-" + std::string(key) + "-" + installation_.id,
                 tr(key, language) + " " + isolateLeftToRight(value), "* { color: #94A3B8; font-size: 12px; }");
    extra.set_margin_start(kIndent);
    column_.pack_start(extra, Gtk::PACK_SHRINK);
  }
  auto& actions = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  actions.set_halign(Gtk::ALIGN_END);
  if (needsFix(installation_.status)) {
    auto& fix = *Gtk::make_managed<fw::ui::ActionButton>(tr("fcFix", language), fw::ui::ActionButton::Kind::text,
                                                         fw::ui::lucide::wrench);
    fix.set_name("installation-fix");
    fix.signal_clicked().connect([this] { openFix(); });
    actions.pack_start(fix, Gtk::PACK_SHRINK);
  }
  auto& resume = *Gtk::make_managed<fw::ui::ActionButton>(tr("wiResume", language), fw::ui::ActionButton::Kind::text,
                                                          fw::ui::lucide::arrowRight);
  resume.set_name("installation-resume");
  resume.signal_clicked().connect([this] { openResume(); });
  actions.pack_start(resume, Gtk::PACK_SHRINK);
  column_.pack_start(actions, Gtk::PACK_SHRINK);
  column_.show_all();
}

void InstallationCard::openResume() { openRoute(container_, router_, recordRoute(kInstallations, installation_.id)); }

void InstallationCard::openFix() {
  openRoute(container_, router_, recordRoute(kInstallations, installation_.id, "/fix"));
}

}  // namespace app
