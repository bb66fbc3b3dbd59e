/*
 * Builds three widgets of a client's record: the call and WhatsApp buttons, the identity card with
 * its figures and contact lines, and one block per recorded change. Each is filled once, in its
 * constructor, through the caller's Ref, and has no code to refresh itself, so new data or another
 * language calls for a new widget. The free functions choose the number to reach and word the
 * changes.
 */
#include "features/crm/client_record_parts.h"

#include <async/spawn.h>
#include <gtkmm/separator.h>
#include <state/ref.h>
#include <text/trimmed_text.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <vector>

#include "base/i18n/locale_provider.h"
#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "base/i18n/translations.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "components/fixed_style.h"
#include "data/crm/crm_text.h"
#include "data/orgs/org_providers.h"
#include "features/crm/crm_display.h"
#include "features/crm/crm_kinds.h"
#include "features/crm/crm_reach.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "crm client record: ";

bool blank(const std::optional<std::string>& text) { return !text || fw::trimmedText(*text).empty(); }

// The length test comes first because positions 0 to 10 are read below. Only the shape is checked,
// not the ranges: "2024-05-01T08:30:00Z" passes, the bare day "2024-05-01" with its 10 characters
// does not, and a month of 99 would.
bool isoDateTime(const std::string& text) {
  if (text.size() < 11) return false;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (text[i] < '0' || text[i] > '9') return false;
  return text[4] == '-' && text[7] == '-' && text[10] == 'T';
}

Gtk::Box& buttonFace(char32_t glyph, const std::string& text, const std::string& color) {
  auto& face = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  face.set_halign(Gtk::ALIGN_CENTER);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(glyph);
  applyFixedStyle(icon, "label { color: " + color + "; }");
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(label, "label { color: #FFFFFF; font-weight: bold; }");
  face.pack_start(icon, Gtk::PACK_SHRINK);
  face.pack_start(label, Gtk::PACK_SHRINK);
  return face;
}

}  // namespace

// contactPhone is used only when phone is absent. A phone that is present but empty is returned as
// it is, so callers must test for empty as well as for none.
std::optional<std::string> crmReachNumber(const CrmClient& client) {
  if (client.phone) return client.phone;
  return client.contactPhone;
}

std::string crmChangeActionLabel(const std::string& action, const std::string& language) {
  // Dots become underscores in the key alone: "order.created" is looked up as
  // "crmAct_order_created", and an action without a translation is returned with its dots intact.
  std::string key = "crmAct_" + action;
  for (char& c : key)
    if (c == '.') c = '_';
  if (Translations::compiled().contains(key)) return tr(key, language);
  return action;
}

std::string crmChangeValueText(const std::optional<std::string>& value) {
  if (!value || value->empty()) return "—";
  // The day is cut from the text as written, with no time zone applied: "2024-05-01T08:30:00Z"
  // becomes "2024-05-01".
  if (isoDateTime(*value)) return value->substr(0, 10);
  return *value;
}

CrmCallRow::CrmCallRow(fw::Ref& ref, fw::ProviderContainer& container, const CrmClient& client, bool canManage)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10), container_(container), client_(client), canManage_(canManage) {
  set_name("crm-call-row");
  set_homogeneous(true);
  const std::string language = ref.watch(localeProvider);
  const std::optional<std::string> number = crmReachNumber(client_);
  const bool reachable = number && !number->empty();
  // Room for a colour such as "#5EEAD4", seven characters and the terminating null. The result is
  // copied into a std::string while this buffer is still in scope.
  char color[8];
  call_.set_name("crm-call");
  call_.add(buttonFace(fw::ui::lucide::phone, reachable ? isolateLeftToRight(*number) : tr("crmNoNumber", language),
                       "#5EEAD4"));
  whatsApp_.set_name("crm-whatsapp");
  whatsApp_.add(buttonFace(crmKindIcon("whatsapp"), tr("crmWhatsApp", language),
                           std::string(crmCssColor(crmKindColor("whatsapp"), color))));
  for (Gtk::Button* button : {&call_, &whatsApp_}) {
    applyFixedStyle(*button,
                    "button { background: #1C2A44; border: 1px solid #273449; border-radius: 10px;"
                    " min-height: 40px; }");
    // Without a number both buttons stay visible but cannot be clicked, and the first one says
    // why.
    button->set_sensitive(reachable);
  }
  call_.signal_clicked().connect([this] { reach(false); });
  whatsApp_.signal_clicked().connect([this] { reach(true); });
  pack_start(call_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(whatsApp_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
}

void CrmCallRow::reach(bool whatsApp) {
  const std::optional<std::string> number = crmReachNumber(client_);
  if (!number || number->empty()) return;
  fw::Task<bool> reaching = crmReach(*this, container_, lifetime_.token(), canManage_, client_, *number, whatsApp);
  // The lambda captures nothing and takes the task as a parameter on purpose. Parameters are moved
  // into the coroutine's frame, whereas captures live in the lambda object, which is destroyed at
  // the end of this statement while the coroutine may still be waiting.
  fw::spawn([](fw::Task<bool> task) -> fw::Task<void> { co_await std::move(task); }(std::move(reaching)), kLogPrefix);
}

CrmClientIdentity::CrmClientIdentity(fw::Ref& ref, const CrmClient& client) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8) {
  set_name("crm-identity");
  const std::string language = ref.watch(localeProvider);
  applyFixedStyle(*this,
                  "box#crm-identity { background: #111A2C; border: 1px solid #273449; border-radius: 12px;"
                  " padding: 12px; }");
  auto& figures = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
  figures.set_homogeneous(true);
  // No call at all and an empty text from crmAgo() both end in the "crmNeverCalled" wording below.
  const std::string ago = client.lastCallAt ? crmAgo(ref, client.lastCallAt) : std::string();
  figures.pack_start(
      *Gtk::make_managed<crm_ui::Stat>(tr("crmLastCall", language), ago.empty() ? tr("crmNeverCalled", language) : ago),
      Gtk::PACK_EXPAND_WIDGET);
  figures.pack_start(*Gtk::make_managed<crm_ui::Stat>(tr("crmEntries", language), std::to_string(client.callCount)),
                     Gtk::PACK_EXPAND_WIDGET);
  // The test is for presence, not for a value above zero: a count of 0 is shown, and an unknown
  // count leaves the figure out.
  if (client.orderCount)
    figures.pack_start(*Gtk::make_managed<crm_ui::Stat>(tr("crmOrders", language),
                                                        pluralText("orderCount", *client.orderCount, language)),
                       Gtk::PACK_EXPAND_WIDGET);
  pack_start(figures, Gtk::PACK_SHRINK);
  // The table holds pointers into client, which avoids copies and lets the loop tell fields apart
  // by address. It is used only inside this constructor, while client is certain to exist.
  const std::pair<const char*, const std::optional<std::string>*> lines[] = {
      {"crmField_clientCode", &client.clientCode},
      {"crmField_address", &client.address},
      {"crmField_email", &client.email},
      {"crmField_contactName", &client.contactName},
      {"crmField_contactPhone", &client.contactPhone},
      {"crmField_notes", &client.notes},
  };
  bool divided = false;
  for (const auto& [key, value] : lines) {
    if (blank(*value)) continue;
    // The separator is added just before the first line that has text, so a client with every
    // field blank gets none.
    if (!divided) pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
    divided = true;
    // Comparing addresses picks out the contact phone itself, even if another field holds the same
    // text.
    const bool number = value == &client.contactPhone;
    pack_start(*Gtk::make_managed<crm_ui::ValueRow>(tr(key, language), number ? isolateLeftToRight(**value) : **value),
               Gtk::PACK_SHRINK);
  }
  auto& note = crm_ui::rowLine("crm-identity-readonly", tr("crmIdentityReadonly", language),
                               "color: #64748B; font-size: 11px;", 3);
  note.set_line_wrap(true);
  pack_start(note, Gtk::PACK_SHRINK);
  show_all();
}

CrmChangeRow::CrmChangeRow(fw::Ref& ref, const CrmChange& change) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2) {
  set_name("crm-change-" + change.id);
  const std::string language = ref.watch(localeProvider);
  std::vector<std::string> head{crmChangeActionLabel(change.action, language)};
  // A change without a known author simply leaves this part out of the head.
  if (change.byName && !change.byName->empty()) head.push_back(crmFill(ref, "crmLoggedBy", {{"name", *change.byName}}));
  // The time is given in the organisation's time zone, unlike the dates in the field lines below,
  // which are shown as stored.
  head.push_back(formatOrg(change.at, ref.watch(orgTimezoneProvider), language));
  head_ = &crm_ui::rowLine("crm-change-head", crm_ui::joinedParts(head), "color: #5EEAD4; font-weight: bold;", 2);
  pack_start(*head_, Gtk::PACK_SHRINK);
  for (const CrmFieldChange& field : change.fields) {
    // A field filled for the first time reads "label: — → new value", because crmChangeValueText()
    // turns a missing side into a dash.
    auto& line = crm_ui::rowLine("crm-change-field",
                                 tr("crmField_" + field.field, language) + ": " + crmChangeValueText(field.before) +
                                     " → " + crmChangeValueText(field.after),
                                 "color: #CBD5E1;", 3);
    line.set_margin_start(12);
    pack_start(line, Gtk::PACK_SHRINK);
  }
  show_all();
}

}  // namespace app
