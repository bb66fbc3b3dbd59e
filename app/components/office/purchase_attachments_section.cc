/*
 * Shows the attachments of one kind out of a list that the sections of a target share through a
 * provider. build() draws the whole section from shown_, busy_ and the inputs, and runs again when
 * the list, the locale or the time zone changes. add() marks the section busy and spawns attach(),
 * which waits for the scan to be attached, invalidates the shared list and rebuilds the section.
 * Each build replaces the children, so the button is looked up by its widget name rather than kept
 * as a pointer.
 */
#include "components/office/purchase_attachments_section.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <state/state.h>
#include <ui/action_button.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/find_widget.h>
#include <ui/release_child.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/office/attach_purchase_scan.h"
#include "components/office/section_title.h"
#include "data/office/office_conflict.h"
#include "data/office/office_providers.h"
#include "data/orgs/org_providers.h"
#include "data/supply/supply_labels.h"

namespace app::office {

namespace {

Gtk::Label& greyLine(const std::string& name, const std::string& text) {
  auto& line = *Gtk::make_managed<Gtk::Label>(text);
  line.set_name(name);
  line.set_xalign(0);
  line.set_line_wrap(true);
  applyFixedStyle(line, "label { color: #6B7280; }");
  return line;
}

// The day, time and size are set once as plain text. A row follows a new zone or language only
// because build() makes the rows again.
Gtk::Widget& rowOf(const PurchaseAttachment& attachment, const std::string& zone, const std::string& language) {
  const std::string key = "attachment-" + attachment.id;
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row.set_name(key);
  row.set_margin_top(2);
  row.set_margin_bottom(2);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(attachment.isPdf() ? fw::ui::lucide::fileText : fw::ui::lucide::image);
  icon.set_valign(Gtk::ALIGN_CENTER);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto& title = *Gtk::make_managed<Gtk::Label>(supply::formatDayTime(attachment.createdAt, zone, language));
  title.set_name(key + "-title");
  title.set_xalign(0);
  auto& size = *Gtk::make_managed<Gtk::Label>(std::to_string(attachment.sizeKb()) + " KB");
  size.set_name(key + "-size");
  size.set_xalign(0);
  applyFixedStyle(size, "label { color: #6B7280; font-size: 13px; }");
  texts.pack_start(title, Gtk::PACK_SHRINK);
  texts.pack_start(size, Gtk::PACK_SHRINK);
  row.pack_start(icon, Gtk::PACK_SHRINK);
  row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  return row;
}

}  // namespace

// ref_ is the last member declared, so the inputs, shown_ and lifetime_ exist before its callback
// can run and are destroyed after it.
PurchaseAttachmentsSection::PurchaseAttachmentsSection(fw::ProviderContainer& container,
                                                       PurchaseAttachmentsInputs inputs)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(&container),
      inputs_(std::move(inputs)),
      ref_(container, [this] { build(); }) {
  set_name("attachments-" + inputs_.kind);
  set_no_show_all(true);  // an empty hidden section stays hidden under a parent's show_all
  ref_.rebuild();
}

void PurchaseAttachmentsSection::build() {
  const std::string language = ref_.watch(localeProvider);
  const std::string zone = ref_.watch(orgTimezoneProvider);
  const fw::AsyncValue<std::vector<PurchaseAttachment>> list = ref_.watch(purchaseAttachmentsProvider(target()));
  // While the list has no value, as in a first load or a failure without earlier data, shown_
  // stays as it was, so rows already on screen remain.
  if (list.hasValue()) {
    shown_.clear();
    for (const PurchaseAttachment& attachment : list.requireValue())
      if (attachment.kind == inputs_.kind) shown_.push_back(attachment);
  }
  fw::ui::releaseChildren(*this);
  // This comes before the title, the button and the error text: with hideWhenEmpty, a section
  // without rows shows none of them, even when it may add or its load failed.
  if (inputs_.hideWhenEmpty && shown_.empty()) {
    hide();
    return;
  }
  Gtk::Widget* addButton = nullptr;
  if (inputs_.canAdd) {
    auto& button = *Gtk::make_managed<fw::ui::ActionButton>(
        tr(inputs_.addLabelKey, language), fw::ui::ActionButton::Kind::outlined,
        inputs_.scannerIcon ? fw::ui::lucide::scanLine : fw::ui::lucide::paperclip);
    button.set_name("attachments-add-" + inputs_.kind);
    // A rebuild during a running attach makes a new button, which has to start insensitive too;
    // add() only disabled the one that was there at the press.
    button.set_sensitive(!busy_);
    button.signal_clicked().connect([this] { add(); });
    addButton = &button;
  }
  pack_start(*Gtk::make_managed<SectionTitle>(tr(inputs_.titleKey, language), addButton), Gtk::PACK_SHRINK);
  // The error goes before the "none" text, so a failed load is not presented as an empty one. If
  // earlier rows were kept, they follow below the error.
  if (list.hasError()) {
    pack_start(greyLine("attachments-error-" + inputs_.kind, officeErrorText(language, list.exception())),
               Gtk::PACK_SHRINK);
  } else if (shown_.empty()) {
    pack_start(greyLine("attachments-none-" + inputs_.kind, tr("offNone", language)), Gtk::PACK_SHRINK);
  }
  for (const PurchaseAttachment& attachment : shown_) pack_start(rowOf(attachment, zone, language), Gtk::PACK_SHRINK);
  show_all_children();
  // The section is marked no_show_all, so it needs its own show() here, also to come back after an
  // earlier build hid it.
  show();
}

void PurchaseAttachmentsSection::add() {
  if (busy_) return;
  busy_ = true;
  // There may be no such button, as when canAdd is false and add() is called directly; the cast
  // then gives null and the step is skipped.
  if (auto* button = dynamic_cast<Gtk::Button*>(fw::ui::findWidget(*this, "attachments-add-" + inputs_.kind)))
    button->set_sensitive(false);
  fw::spawn(attach(this, lifetime_.token()), "attachments: ");
}

// The section may be destroyed while this waits. It is therefore static, and takes what it needs
// after the wait, the container and the target, out of self beforehand.
fw::Task<void> PurchaseAttachmentsSection::attach(PurchaseAttachmentsSection* self, fw::LifetimeToken alive) {
  fw::ProviderContainer* container = self->container_;
  const PurchaseAttachmentTarget target = self->target();
  fw::Task<bool> attaching = attachPurchaseScan(*self, alive, self->ref_, self->inputs_.kind, target);
  const bool saved = co_await std::move(attaching);
  // Every section of the target loads again, whether or not this one is still shown.
  if (saved) container->invalidate(purchaseAttachmentsProvider(target));
  // From here on self is used again, which is allowed only while the token says that the section
  // lives.
  if (!alive) co_return;
  // Cleared before the rebuild, because build() reads busy_ to decide whether the new button can
  // be pressed.
  self->busy_ = false;
  self->ref_.rebuild();
}

}  // namespace app::office
