/*
 * Lets a customer edit and save its company data in a form that is seeded from the client profile
 * and can also be filled from a picture of a paper. build() follows the watched profile and
 * switches between spinner, retry button and form. Reading a picture and saving run as coroutines
 * that carry a lifetime token, since the screen may be gone after an await. They share the flags
 * reading_ and saving_, and refreshActions() has to follow each change of these, because it turns
 * them into what is visible and enabled.
 */
#include "features/client/client_company_screen.h"

#include <async/spawn.h>
#include <files/file_bytes.h>
#include <glibmm/fileutils.h>
#include <router/router.h>
#include <state/state.h>
#include <text/letter_case.h>
#include <text/trimmed_text.h>
#include <ui/lucide.h>
#include <ui/style_class.h>

#include <algorithm>
#include <array>
#include <exception>

#include "base/api/api_failure.h"
#include "base/api/guard_api.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "data/client/client_company_checks.h"
#include "data/client/client_providers.h"
#include "features/client/client_messages.h"
#include "features/client/client_paper_picker.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "client company: ";

// Selects the input purpose given to the entry; text leaves the default.
enum class Keyboard { text, phone, email };

struct FieldShape {
  std::string_view key;
  const char* label;
  Keyboard keyboard;
  bool words;
  // Only compared with 2: a larger value gives the text area, whose height is set in addField()
  // and does not follow this number.
  int lines = 2;
};

// The form's fields in the company's key order; the first six are the company's, the
// last four how to reach it.
constexpr std::array<FieldShape, 10> kFields = {{
    {"name", "coName", Keyboard::text, true},
    {"commercialRegistration", "coRc", Keyboard::text, false},
    {"taxId", "coNif", Keyboard::text, false},
    {"statisticalIdentifier", "coNis", Keyboard::text, false},
    {"taxArticle", "coAi", Keyboard::text, false},
    {"address", "coAddress", Keyboard::text, false, 4},
    {"phone", "coPhone", Keyboard::phone, false},
    {"email", "coEmail", Keyboard::email, false},
    {"contactName", "coContactName", Keyboard::text, true},
    {"contactPhone", "coContactPhone", Keyboard::phone, false},
}};
// buildForm() splits kFields by position: index 5, the address, is the last company field and
// index 6, the phone, the first contact field. A row added to the company part must raise this
// number too.
constexpr std::size_t kCompanyFieldCount = 6;

// The key must be in kFields, as the search result is used without a test; addField() gets its
// keys from that table.
const FieldShape& shapeOf(std::string_view key) {
  return *std::find_if(kFields.begin(), kFields.end(), [key](const FieldShape& f) { return f.key == key; });
}

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the suffix.
bool endsWith(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// Judges by the ending of the name, not by the contents: "scan.PNG" gives image/png, and a name
// without an ending counts as JPEG.
std::string ClientCompanyScreen::mimeTypeOf(std::string_view fileName) {
  const std::string lower = fw::lowerCasedText(fileName);
  if (endsWith(lower, ".png")) return "image/png";
  if (endsWith(lower, ".webp")) return "image/webp";
  return "image/jpeg";
}

// The language is read once and not watched, so the labels made here keep it for the life of the
// screen.
ClientCompanyScreen::ClientCompanyScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      language_(container.read(localeProvider)),
      bar_("client-company-bar", tr("coTitle", language_), tr("routeBack", language_)),
      column_(kMaxWidth, 12),
      camera_(tr("coTakePhoto", language_), fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::camera),
      gallery_(tr("coPickScreenshot", language_), fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::image),
      save_("co-save"),
      ref_(container, [this] { build(); }) {
  set_name("client-company");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  pack_start(bar_, Gtk::PACK_SHRINK);

  spinner_.set_name("client-company-loading");
  spinner_.set_halign(Gtk::ALIGN_CENTER);
  spinner_.set_valign(Gtk::ALIGN_CENTER);
  spinner_.set_vexpand(true);
  retry_.set_name("client-company-retry");
  retry_.set_label(tr("clientRetry", language_));
  retry_.set_halign(Gtk::ALIGN_CENTER);
  retry_.set_valign(Gtk::ALIGN_CENTER);
  retry_.set_vexpand(true);
  retry_.signal_clicked().connect([this] { container_.invalidate(clientProfileProvider); });
  state_.pack_start(spinner_, Gtk::PACK_EXPAND_WIDGET);
  state_.pack_start(retry_, Gtk::PACK_EXPAND_WIDGET);
  state_.set_no_show_all(true);
  pack_start(state_, Gtk::PACK_EXPAND_WIDGET);

  buildForm();
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  // Comes before the parts below are told to ignore show_all, so that the widgets inside the form
  // are shown once. After that only the outer parts are switched.
  show_all_children();
  // What the state shows is switched by hand; a show_all of the page leaves it alone.
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&spinner_, &retry_, &scroller_, &photoCard_,
                                                               &readingRow_, &camera_, &gallery_})
    part->set_no_show_all(true);
  retry_.hide();
  scroller_.hide();
  state_.show();
  readingRow_.hide();
  photoCard_.hide();
  spinner_.start();
  ref_.rebuild();
}

void ClientCompanyScreen::buildForm() {
  scroller_.set_name("client-company-form");
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  column_.set_margin_top(16);
  column_.set_margin_bottom(16);
  column_.set_margin_start(16);
  column_.set_margin_end(16);

  photoCard_.set_name("co-photo-card");
  applyFixedStyle(photoCard_, "box { background-color: #FDEBD3; border-radius: 12px; padding: 14px; }");
  photoTitle_.set_text(tr("coPhotoTitle", language_));
  photoTitle_.set_xalign(0);
  applyFixedStyle(photoTitle_, "label { font-weight: bold; color: #3B2300; }");
  photoHint_.set_text(tr("coPhotoHint", language_));
  photoHint_.set_xalign(0);
  photoHint_.set_line_wrap(true);
  applyFixedStyle(photoHint_, "label { color: #3B2300; }");
  applyFixedStyle(readingText_, "label { color: #3B2300; }");
  photoCard_.pack_start(photoTitle_, Gtk::PACK_SHRINK);
  photoCard_.pack_start(photoHint_, Gtk::PACK_SHRINK);
  readingRow_.set_name("coReading");
  readingText_.set_text(tr("coReading", language_));
  readingRow_.pack_start(readingSpinner_, Gtk::PACK_SHRINK);
  readingRow_.pack_start(readingText_, Gtk::PACK_SHRINK);
  photoCard_.pack_start(readingRow_, Gtk::PACK_SHRINK);
  camera_.set_name("co-photo-camera");
  camera_.signal_clicked().connect([this] { read(fw::ImageSource::camera); });
  gallery_.set_name("co-photo-gallery");
  gallery_.signal_clicked().connect([this] { read(fw::ImageSource::gallery); });
  photoCard_.pack_start(camera_, Gtk::PACK_SHRINK);
  photoCard_.pack_start(gallery_, Gtk::PACK_SHRINK);
  column_.pack_start(photoCard_, Gtk::PACK_SHRINK);

  for (Gtk::Label* heading : {&companyHeading_, &contactHeading_}) {
    heading->set_xalign(0);
    applyFixedStyle(*heading, "label { font-weight: bold; font-size: 13pt; }");
  }
  companyHeading_.set_text(tr("coCompanySection", language_));
  contactHeading_.set_text(tr("coContactSection", language_));
  for (std::size_t i = 0; i < kFields.size(); ++i)
    addField(i < kCompanyFieldCount ? companyFields_ : contactFields_, kFields[i].key);
  column_.pack_start(companyHeading_, Gtk::PACK_SHRINK);
  column_.pack_start(companyFields_, Gtk::PACK_SHRINK);
  column_.pack_start(contactHeading_, Gtk::PACK_SHRINK);
  column_.pack_start(contactFields_, Gtk::PACK_SHRINK);

  save_.setLabel(tr("clientSave", language_));
  save_.set_size_request(-1, 56);
  save_.signal_clicked().connect([this] { save(); });
  column_.pack_start(save_, Gtk::PACK_SHRINK);
  scroller_.add(column_);
}

// addField() sets exactly one of area and input, so testing area is enough to tell which one holds
// the text.
std::string ClientCompanyScreen::Field::text() const {
  if (area) return area->get_buffer()->get_text().raw();
  return input->text().raw();
}

void ClientCompanyScreen::Field::setText(const std::string& text) const {
  if (area)
    area->get_buffer()->set_text(text);
  else
    input->setText(text);
}

// Builds one field from its row in kFields, with a hidden "from photo" note under it, and records
// it in fields_ under its key. The rest of the screen reaches the field through that map.
void ClientCompanyScreen::addField(Gtk::Box& into, std::string_view key) {
  const FieldShape& shape = shapeOf(key);
  const std::string name = "co-" + std::string(key);
  Field field;
  Gtk::Widget* shown = nullptr;
  if (shape.lines > 2) {
    // The address takes several lines: a labelled area of four lines.
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    auto* label = Gtk::make_managed<Gtk::Label>(tr(shape.label, language_));
    label->set_name(name + "-label");
    label->set_xalign(0);
    label->get_style_context()->add_class(fw::ui::style::fieldLabel);
    auto* area = Gtk::make_managed<Gtk::TextView>();
    area->set_name(name + "-area");
    area->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
    // Tab moves the focus on to the next field instead of being typed into the address.
    area->set_accepts_tab(false);
    area->set_border_width(8);
    auto* frame = Gtk::make_managed<Gtk::ScrolledWindow>();
    frame->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    frame->set_shadow_type(Gtk::SHADOW_IN);
    // 96 pixels: four lines of 20 and the area's border of 8 above and below.
    frame->set_min_content_height(4 * 20 + 16);
    frame->add(*area);
    label->set_mnemonic_widget(*area);
    column->pack_start(*label, Gtk::PACK_SHRINK);
    column->pack_start(*frame, Gtk::PACK_SHRINK);
    field.area = area;
    shown = column;
  } else {
    auto* input = Gtk::make_managed<fw::ui::TextField>(name, tr(shape.label, language_));
    Gtk::Entry& entry = input->entry();
    if (shape.keyboard == Keyboard::phone) entry.set_input_purpose(Gtk::INPUT_PURPOSE_PHONE);
    if (shape.keyboard == Keyboard::email) entry.set_input_purpose(Gtk::INPUT_PURPOSE_EMAIL);
    if (shape.words) entry.set_input_hints(Gtk::INPUT_HINT_UPPERCASE_WORDS);
    // A refused value's message goes as soon as the customer corrects it.
    entry.signal_changed().connect([input] { input->clearError(); });
    field.input = input;
    shown = input;
  }
  auto* fromPhoto = Gtk::make_managed<Gtk::Label>(tr("coFromPhoto", language_));
  fromPhoto->set_name(name + "-from-photo");
  fromPhoto->set_xalign(0);
  // Keeps the note hidden through the constructor's show_all_children(); refreshActions() shows it
  // by key.
  fromPhoto->set_no_show_all(true);
  applyFixedStyle(*fromPhoto, "label { color: #B45309; font-size: 10pt; }");
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  box->pack_start(*shown, Gtk::PACK_SHRINK);
  box->pack_start(*fromPhoto, Gtk::PACK_SHRINK);
  into.pack_start(*box, Gtk::PACK_SHRINK);
  field.fromPhoto = fromPhoto;
  // The map holds plain pointers. The widgets are managed and belong to the boxes they were packed
  // into.
  fields_[std::string(key)] = field;
}

// Runs again when the watched profile changes. An error is looked at only when there is no
// profile, so a profile at hand keeps the form on screen.
void ClientCompanyScreen::build() {
  const auto value = ref_.watch(clientProfileProvider);
  const auto profile = value.valueOrNull();
  if (!profile) {
    scroller_.hide();
    state_.show();
    const bool failed = value.hasError();
    retry_.set_visible(failed);
    spinner_.set_visible(!failed);
    return;
  }
  seed(*profile);
  spinner_.stop();
  state_.hide();
  photoCard_.set_visible(profile->companyReader);
  scroller_.show();
  refreshActions();
}

// Fills the form from the first profile only. Later ones, such as the reload that follows a save,
// must not overwrite what the customer has typed.
void ClientCompanyScreen::seed(const ClientProfile& profile) {
  if (seeded_) return;
  seeded_ = true;
  for (auto& [key, field] : fields_) {
    std::optional<std::string> value = profile.company[key];
    // A company without a name starts with the customer's own name; other missing values start
    // empty.
    if (!value && key == "name") value = profile.customerName;
    field.setText(value.value_or(""));
  }
}

// Derives the visible state from reading_, saving_ and filledFromPhoto_ and changes none of them,
// so it can be called at any time. Saving is blocked during a reading, because the answer may
// still replace field texts.
void ClientCompanyScreen::refreshActions() {
  readingRow_.set_visible(reading_);
  if (reading_)
    readingSpinner_.start();
  else
    readingSpinner_.stop();
  camera_.set_visible(!reading_);
  gallery_.set_visible(!reading_);
  save_.setBusy(saving_);
  save_.set_sensitive(!saving_ && !reading_);
  for (auto& [key, field] : fields_) field.fromPhoto->set_visible(filledFromPhoto_.count(key) > 0);
}

void ClientCompanyScreen::read(fw::ImageSource source) {
  if (reading_) return;
  fw::spawn(reading(this, source, lifetime_.token()), kLogPrefix);
}

// Picks a picture, loads its bytes, sends them to be read and puts the answer into the form. The
// texts, the API and the messages object are taken before the first await, while the screen is
// sure to exist.
fw::Task<void> ClientCompanyScreen::reading(ClientCompanyScreen* self, fw::ImageSource source,
                                            fw::LifetimeToken alive) {
  const std::string language = self->language_;
  const std::string filled = tr("coPhotoFilled", language);
  const std::string unreadable = tr("coPhotoUnreadable", language);
  const std::string off = tr("coPhotoOff", language);
  const ClientMessages messages(*self);
  std::shared_ptr<ClientApi> api = self->container_.read(clientApiProvider);
  const ClientPaperPicker picker = self->container_.read(clientPaperPickerProvider);
  std::exception_ptr failure;
  try {
    fw::Task<std::optional<std::string>> picking = picker(source);
    const std::optional<std::string> path = co_await std::move(picking);
    if (!path || !alive) co_return;
    // Set only once a picture was chosen, so a cancelled picker leaves the screen as it was.
    self->reading_ = true;
    self->refreshActions();
    fw::Task<std::string> reading = fw::fileBytesOffLoop(*path);
    const std::string bytes = co_await std::move(reading);
    if (!alive) co_return;
    fw::Task<std::optional<std::map<std::string, std::string>>> asking =
        guardApi(api->readCompanyPaper(bytes, mimeTypeOf(Glib::path_get_basename(*path))));
    const std::optional<std::map<std::string, std::string>> fields = co_await std::move(asking);
    if (!alive) co_return;
    // No map and an empty map are different answers: the first shows the "off" text, the second
    // the "unreadable" text. Only a map with entries changes the form.
    if (!fields) {
      messages.say(off);
    } else if (fields->empty()) {
      messages.say(unreadable);
    } else {
      for (const auto& [key, text] : *fields) {
        const auto field = self->fields_.find(key);
        // A key the form does not have is skipped. A known one replaces the field's text, even if
        // the customer typed it.
        if (field == self->fields_.end()) continue;
        field->second.setText(text);
        self->filledFromPhoto_.insert(key);
      }
      messages.say(filled);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logUnlessCancelled(kLogPrefix, "the paper was not read", failure);
    messages.say(failureText(language, failure, "clientLoadFailed"));
  }
  // Success and failure both come through here to end the reading state. The early returns above
  // need no reset: either reading_ was not yet set or the screen is gone.
  if (!alive) co_return;
  self->reading_ = false;
  self->refreshActions();
}

void ClientCompanyScreen::save() {
  if (saving_ || reading_) return;
  const std::string name = fw::trimmedText(fields_.at("name").text());
  // Counts characters, not bytes, after trimming: "é" takes two bytes but counts as 1 and is
  // refused. This return comes before checkFields(), so the messages beside the fields stay as
  // they were.
  if (g_utf8_strlen(name.c_str(), -1) < 2) {
    ClientMessages(*this).say(tr("coNameNeeded", language_));
    return;
  }
  if (!checkFields()) return;
  // Set before the coroutine starts, so that a second click stops at the first test.
  saving_ = true;
  refreshActions();
  fw::spawn(saving(this, lifetime_.token()), kLogPrefix);
}

// Every checked field gets its message beside it (or loses the old one) on each save.
bool ClientCompanyScreen::checkFields() {
  bool valid = true;
  for (auto& [key, field] : fields_) {
    // Only single-line inputs are checked; the address area has no place for a message.
    if (!field.input) continue;
    const std::optional<std::string> error = clientCompanyFieldError(key, field.text());
    field.input->setError(error ? tr(*error, language_) : std::string());
    // The loop goes on after an error, so that all refused fields are marked in one pass.
    valid = valid && !error;
  }
  return valid;
}

fw::Task<void> ClientCompanyScreen::saving(ClientCompanyScreen* self, fw::LifetimeToken alive) {
  const std::string language = self->language_;
  const ClientMessages messages(*self);
  // The container and the router are taken as pointers of their own, so that the code after the
  // await need not go through self.
  fw::ProviderContainer* container = &self->container_;
  fw::Router* router = &self->router_;
  std::shared_ptr<ClientApi> api = container->read(clientApiProvider);
  ClientCompanyValues values;
  // Collects the texts as typed, untrimmed, before the await. at() throws for a key without a
  // field, so each key in kKeys needs a row in kFields.
  for (std::string_view key : ClientCompany::kKeys)
    values.emplace_back(std::string(key), self->fields_.at(std::string(key)).text());
  std::exception_ptr failure;
  try {
    fw::Task<ClientCompany> sending = guardApi(api->saveCompany(std::move(values)));
    co_await std::move(sending);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logUnlessCancelled(kLogPrefix, "the company was not saved", failure);
    messages.say(failureText(language, failure, "coSaveFailed"));
    if (!alive) co_return;
    // The fields keep their texts, so the customer can save again at once.
    self->saving_ = false;
    self->refreshActions();
    co_return;
  }
  // Done before the token is checked: the company was saved even if the screen has been closed,
  // and the cached profile is now out of date.
  container->invalidate(clientProfileProvider);
  messages.say(tr("coSaved", language));
  if (!alive) co_return;
  self->saving_ = false;
  self->refreshActions();
  // Only a screen that still exists goes back; otherwise this would close another page. It comes
  // last because the pop may destroy the screen.
  router->pop();
}

}  // namespace app
