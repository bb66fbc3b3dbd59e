/*
 * Builds the widgets for one UpdateBodyView from top to bottom and leaves out the optional parts
 * that the view lacks. Nothing is refreshed after construction, and a click goes back to the owner
 * through the stored callback. The children are made with make_managed, so their containers own
 * them.
 */
#include "features/updates/update_body.h"

#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <ui/action_button.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/progress_line.h>
#include <ui/style_class.h>

#include "base/i18n/tr.h"

namespace app {

namespace {

// Appends a wrapped, left-aligned label to the box. The limit of 60 characters keeps a long text
// from asking for the width of a single line.
Gtk::Label& textLine(Gtk::Box& box, const std::string& text, const char* name, const char* styleClass) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_name(name);
  label->set_line_wrap(true);
  label->set_max_width_chars(60);
  label->set_xalign(0);
  label->get_style_context()->add_class(styleClass);
  box.pack_start(*label, Gtk::PACK_SHRINK);
  return *label;
}

}  // namespace

UpdateBody::UpdateBody(const UpdateBodyView& view, bool mandatory, const std::string& language,
                       std::function<void(UpdateAction)> onAction)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6), onAction_(std::move(onAction)) {
  set_name(kKey);
  if (view.title) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row->pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::download), Gtk::PACK_SHRINK);
    auto* title = Gtk::make_managed<Gtk::Label>(*view.title);
    title->set_name("update-title");
    title->get_style_context()->add_class(fw::ui::style::titleMedium);
    // A long version text wraps rather than widening the banner.
    title->set_line_wrap(true);
    // WORD_CHAR may also break inside a word, which a version text without spaces needs.
    title->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
    title->set_xalign(0);
    row->pack_start(*title, Gtk::PACK_EXPAND_WIDGET);
    pack_start(*row, Gtk::PACK_SHRINK);
  }
  textLine(*this, view.sizeLine, "update-size", fw::ui::style::bodyMedium);
  if (!view.notes.empty()) addNotes(view.notes, mandatory);
  // The 10 pixel gap is added only when a bar or a phase text follows, so a body with neither has
  // no hole under its notes.
  const bool phaseContent = view.progressBar || view.phaseText;
  if (phaseContent) {
    auto* gap = Gtk::make_managed<Gtk::Box>();
    gap->set_size_request(-1, 10);
    pack_start(*gap, Gtk::PACK_SHRINK);
  }
  if (view.progressBar) {
    auto* bar = Gtk::make_managed<fw::ui::ProgressLine>();
    bar->set_name("update-progress");
    bar->setFraction(view.progress);
    pack_start(*bar, Gtk::PACK_SHRINK);
  }
  if (view.phaseText) textLine(*this, *view.phaseText, "update-phase-text", fw::ui::style::bodyMedium);
  if (view.errorLine) textLine(*this, *view.errorLine, "update-error", fw::ui::style::fieldError);
  addButtons(view.buttons, mandatory, language);
  show_all();
}

void UpdateBody::addNotes(const std::string& notes, bool mandatory) {
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_name("update-notes");
  // Without horizontal scrolling the notes have to wrap. The scroller takes their natural height
  // up to the maximum below, and only longer notes scroll.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->set_propagate_natural_height(true);
  scroller->set_max_content_height(mandatory ? 220 : 110);
  auto* label = Gtk::make_managed<Gtk::Label>(notes);
  label->set_line_wrap(true);
  label->set_max_width_chars(60);
  label->set_xalign(0);
  label->set_yalign(0);
  scroller->add(*label);
  pack_start(*scroller, Gtk::PACK_SHRINK);
}

void UpdateBody::addButtons(const std::vector<UpdateButton>& buttons, bool mandatory, const std::string& language) {
  if (buttons.empty()) return;
  auto* row = Gtk::make_managed<Gtk::FlowBox>();
  row->set_name("update-buttons");
  row->set_selection_mode(Gtk::SELECTION_NONE);
  row->set_halign(Gtk::ALIGN_END);
  row->set_column_spacing(8);
  row->set_row_spacing(8);
  row->set_homogeneous(false);
  // Allows all buttons on one line; when the width is too small the FlowBox moves some to further
  // lines.
  row->set_max_children_per_line(static_cast<guint>(buttons.size()));
  Gtk::Widget* focus = nullptr;
  for (const auto& b : buttons) {
    using Kind = fw::ui::ActionButton::Kind;
    auto* button = Gtk::make_managed<fw::ui::ActionButton>(tr(b.key, language), b.filled ? Kind::filled : Kind::text);
    button->set_name("update-button-" + b.key);
    // Copied because b refers to an element of the view, which need not outlive the constructor,
    // while the click comes later.
    const UpdateAction action = b.action;
    button->signal_clicked().connect([this, action] {
      if (onAction_) onAction_(action);
    });
    row->add(*button);
    if (b.filled && mandatory) focus = button;
  }
  pack_start(*row, Gtk::PACK_SHRINK);
  if (focus) {
    focus->set_can_focus(true);
    // The row is not in a window yet, so the focus is taken when the button is mapped. With
    // several filled buttons the last one gets it.
    focus->signal_map().connect([focus] { focus->grab_focus(); });
  }
}

}  // namespace app
