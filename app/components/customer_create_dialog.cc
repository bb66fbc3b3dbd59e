/*
 * Runs the making of a customer as one coroutine over two dialogs. createFromDialog shows the
 * form, copies its fields as it closes and hands them to createCustomerChecked with three
 * callbacks: one asks about duplicates, one refreshes the lists, one reports a failure. Each
 * dialog answers through the value it closes with, a bool from the form and a CustomerMatch from
 * the duplicate question; a close with anything else means no answer. The window or the opening
 * widget may go while the coroutine waits, so both are checked before the next step uses them.
 */
#include "components/customer_create_dialog.h"

#include <log/debug_log.h>
#include <state/provider_container.h>
#include <text/trimmed_text.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/style_class.h>
#include <ui/window_host.h>

#include <any>
#include <memory>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/modal_closed.h"
#include "data/production/plant_customers.h"
#include "data/production/production_api.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "customer create: ";

// Tells whether the widget that opened the dialog is still there, inside a window.
class ContextWatch {
 public:
  // Gives the widget this object's address, which is why the class cannot be copied or moved to
  // another place.
  explicit ContextWatch(Gtk::Widget& widget) : widget_(&widget) {
    widget.add_destroy_notify_callback(this, &ContextWatch::gone);
  }
  ~ContextWatch() {
    // Without this the widget would later call gone with the address of a destroyed watch. After
    // gone has run, widget_ is null and nothing is left to remove.
    if (widget_) widget_->remove_destroy_notify_callback(this);
  }
  ContextWatch(const ContextWatch&) = delete;
  ContextWatch& operator=(const ContextWatch&) = delete;

  bool mounted() const { return widget_ && fw::ui::WindowHost::of(*widget_) != nullptr; }

 private:
  // Runs while the widget is being destroyed, so it only forgets the pointer and does not use the
  // widget.
  static void* gone(void* data) {
    static_cast<ContextWatch*>(data)->widget_ = nullptr;
    return nullptr;
  }

  Gtk::Widget* widget_;
};

// The form's texts, copied as it closes so that the coroutine does not need the dialog afterwards.
struct Typed {
  std::string name;
  std::string phone;
  std::string taxId;
};

// The token is tested before the raw host pointer is touched; once the window has gone the message
// is dropped.
void showFailed(fw::ui::WindowHost* host, const fw::LifetimeToken& hostAlive, const std::string& language) {
  if (hostAlive) host->snackBars().showMessage(tr("prodActionFailed", language));
}

// Gives the match the dialog closed with, which has an empty id and label when the user chose to
// create anyway. No value means the question was cancelled or could not be shown.
fw::Task<std::optional<CustomerMatch>> askDuplicate(fw::ui::WindowHost* host, fw::LifetimeToken hostAlive,
                                                    const ContextWatch* context, std::string language,
                                                    DuplicateQuestion question) {
  if (!hostAlive || !context->mounted()) {
    fw::debugLog(kLogPrefix, "the duplicate question came after its screen had closed");
    showFailed(host, hostAlive, language);
    co_return std::nullopt;
  }
  auto& dialog = *Gtk::make_managed<CustomerDuplicateDialog>(language, question);
  host->openModal(dialog);
  fw::Task<std::any> closing = modalClosed(dialog);
  const std::any answer = co_await std::move(closing);
  if (const auto* match = std::any_cast<CustomerMatch>(&answer)) co_return *match;
  co_return std::nullopt;
}

fw::Task<std::optional<CustomerChoice>> createFromDialog(Gtk::Widget* opener, fw::ProviderContainer* container,
                                                         std::string initialName) {
  const std::string language = container->read(localeProvider);
  auto* host = fw::ui::WindowHost::of(*opener);
  if (!host) {
    fw::debugLog(kLogPrefix, "the create dialog was asked for outside a window");
    co_return std::nullopt;
  }
  // Taken before the first wait, because afterwards the raw host pointer may be stale and this
  // token is what tells.
  const fw::LifetimeToken hostAlive = host->lifetimeToken();
  ContextWatch context(*opener);
  auto& dialog = *Gtk::make_managed<CustomerCreateDialog>(language, initialName);
  auto typed = std::make_shared<Typed>();
  // Reads the fields inside the close signal, while the dialog still exists. The handler shares
  // ownership of typed, so its target stays valid whatever happens to the coroutine frame.
  dialog.signalClosed().connect([&dialog, typed](const std::any& value) {
    if (!std::any_cast<bool>(&value)) return;
    // The name alone is trimmed, so " Ana " is passed on as "Ana"; phone and tax number go on as
    // typed.
    typed->name = fw::trimmedText(dialog.name().text().raw());
    typed->phone = dialog.phone().text().raw();
    typed->taxId = dialog.taxId().text().raw();
  });
  host->openModal(dialog);
  fw::Task<std::any> closing = modalClosed(dialog);
  const std::any saved = co_await std::move(closing);
  // Leaves before createCustomerChecked is called when the form was cancelled, or when the window
  // or the opener went while it was open, so nothing is created for a screen that has closed.
  if (!std::any_cast<bool>(&saved) || typed->name.empty() || !hostAlive || !context.mounted()) co_return std::nullopt;

  std::shared_ptr<ProductionApi> api = container->read(productionApiProvider);
  // watch points at context in this coroutine's frame. That holds because the frame stays
  // suspended on the creation below; the callback must not be kept and called after that has
  // finished.
  AskDuplicate ask = [host, hostAlive, watch = &context, language](DuplicateQuestion question) {
    return askDuplicate(host, hostAlive, watch, language, std::move(question));
  };
  // The container is used here after further waits and without a check, so it must outlive the
  // whole creation.
  auto created = [container] { container->invalidate(plantCustomersProvider); };
  // The failure is logged even when the window has gone and no message can be shown.
  auto failed = [host, hostAlive, language](std::exception_ptr failure) {
    fw::logFailure(kLogPrefix, "the customer was not created", failure);
    showFailed(host, hostAlive, language);
  };
  auto creating = createCustomerChecked(std::move(api), typed->name, typed->phone, typed->taxId, std::move(ask),
                                        std::move(created), std::move(failed));
  co_return co_await creating;
}

}  // namespace

CustomerCreateDialog::CustomerCreateDialog(const std::string& language, const std::string& initialName)
    : fw::ui::ModalLayer(fw::ui::style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER),
      language_(language),
      title_(tr("prodNewClient", language)),
      name_("prod-client-name", tr("prodClientName", language)),
      phone_("prod-client-phone", tr("prodClientPhone", language)),
      taxId_("prod-client-nif", tr("prodClientNif", language)),
      cancel_(tr("prodCancel", language), fw::ui::ActionButton::Kind::text),
      save_(tr("prodSave", language), fw::ui::ActionButton::Kind::filled) {
  set_name("customer-create-dialog");
  title_.get_style_context()->add_class(fw::ui::style::dialogTitle);
  title_.set_xalign(0.0f);
  name_.setText(initialName);
  phone_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_PHONE);
  cancel_.set_name("cancel");
  save_.set_name("save");
  cancel_.signal_clicked().connect([this] { close(); });
  save_.signal_clicked().connect([this] { save(); });
  // Enter in the name field takes the same path as the Save button, including the check for an
  // empty name.
  name_.entry().signal_activate().connect([this] { save(); });
  actions_.set_halign(Gtk::ALIGN_END);
  actions_.pack_start(cancel_, Gtk::PACK_SHRINK);
  actions_.pack_start(save_, Gtk::PACK_SHRINK);
  body().set_spacing(12);
  body().pack_start(title_, Gtk::PACK_SHRINK);
  for (fw::ui::TextField* field : {&name_, &phone_, &taxId_}) body().pack_start(*field, Gtk::PACK_SHRINK);
  body().pack_start(actions_, Gtk::PACK_SHRINK);
  show_all_children();
  focusPanel();
}

void CustomerCreateDialog::save() {
  if (fw::trimmedText(name_.text().raw()).empty()) {
    name_.setError(tr("prodFieldRequired", language_));
    name_.entry().grab_focus();
    return;
  }
  // The bool only says that Save was accepted; the texts themselves are collected by the
  // signalClosed handler in createFromDialog.
  close(std::any(true));
}

CustomerDuplicateDialog::CustomerDuplicateDialog(const std::string& language, const DuplicateQuestion& question)
    : fw::ui::ModalLayer(fw::ui::style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER),
      title_(tr("custDuplicate", language)),
      cancel_(tr("prodCancel", language), fw::ui::ActionButton::Kind::text) {
  set_name("customer-duplicate-dialog");
  title_.get_style_context()->add_class(fw::ui::style::dialogTitle);
  title_.set_xalign(0.0f);
  title_.set_line_wrap(true);
  int index = 0;
  for (const CustomerMatch& match : question.matches) {
    const std::string n = std::to_string(index++);
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row.set_name("customer-match-" + n);
    row.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::user), Gtk::PACK_SHRINK);
    auto& label = *Gtk::make_managed<Gtk::Label>(match.label);
    label.set_name("customer-match-" + n + "-label");
    label.set_xalign(0.0f);
    label.set_ellipsize(Pango::ELLIPSIZE_END);
    row.pack_start(label, Gtk::PACK_EXPAND_WIDGET);
    auto& use = *Gtk::make_managed<fw::ui::ActionButton>(tr("custUseThis", language), fw::ui::ActionButton::Kind::text);
    use.set_name("customer-use-" + n);
    // Captures a copy of the match, because the dialog borrows the question only while it is being
    // constructed.
    use.signal_clicked().connect([this, match] { close(std::any(match)); });
    row.pack_start(use, Gtk::PACK_SHRINK);
    matches_.pack_start(row, Gtk::PACK_SHRINK);
  }
  cancel_.set_name("cancel");
  cancel_.signal_clicked().connect([this] { close(); });
  actions_.set_halign(Gtk::ALIGN_END);
  actions_.pack_start(cancel_, Gtk::PACK_SHRINK);
  if (question.mayCreateAnyway) {
    anyway_.emplace(tr("custCreateAnyway", language), fw::ui::ActionButton::Kind::filled);
    anyway_->set_name("customer-create-anyway");
    // An empty CustomerMatch is still a value, so askDuplicate returns it instead of nullopt; that
    // is what tells creating anyway from cancelling.
    anyway_->signal_clicked().connect([this] { close(std::any(CustomerMatch{})); });
    actions_.pack_start(*anyway_, Gtk::PACK_SHRINK);
  }
  body().set_spacing(16);
  body().pack_start(title_, Gtk::PACK_SHRINK);
  body().pack_start(matches_, Gtk::PACK_SHRINK);
  body().pack_start(actions_, Gtk::PACK_SHRINK);
  show_all_children();
  focusPanel();
}

fw::Task<std::optional<CustomerChoice>> showCreateCustomerDialog(Gtk::Widget& context, fw::ProviderContainer& container,
                                                                 std::string initialName) {
  return createFromDialog(&context, &container, std::move(initialName));
}

}  // namespace app
