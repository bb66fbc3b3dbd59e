#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <ui/color.h>
#include <ui/icon.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace fw {
class ProviderContainer;
}

// The small pieces every quality screen shares.
namespace app {

// A fully rounded pill: the label in the colour, 12 point bold, on the colour at 12 %
// edged with it at 55 %. Widget name: qm-chip unless given another.
class QmChip : public Gtk::Label {
 public:
  QmChip(const Glib::ustring& label, fw::ui::Color colour);
  // Coloured by the status rule of non-conformities and complaints.
  static QmChip& status(const Glib::ustring& label, const std::string& status);
  // Coloured by the severity rule.
  static QmChip& severity(const Glib::ustring& label, const std::string& severity);

  fw::ui::Color colour() const { return colour_; }

 private:
  fw::ui::Color colour_;
};

// A read-only field: the label (12 point, bold, grey) above the value (15 point), then 14
// points of room. Widget names: qm-field, qm-field-label, qm-field-value.
class QmField : public Gtk::Box {
 public:
  QmField(const Glib::ustring& label, const Glib::ustring& value);

  Glib::ustring labelText() const { return label_.get_text(); }
  Glib::ustring valueText() const { return value_.get_text(); }

 private:
  Gtk::Label label_;
  Gtk::Label value_;
};

// The full-width filled submit button, 52 high: a send icon and "qmSubmit" when idle; a
// small progress circle and "qmSending", disabled, while busy. Widget names: <key>,
// <key>-label.
class QmSubmitButton : public Gtk::Button {
 public:
  QmSubmitButton(const std::string& key, const std::string& language);

  void setBusy(bool busy);
  bool busy() const { return busy_; }
  Glib::ustring labelText() const { return label_.get_text(); }

 private:
  std::string language_;
  Gtk::Box content_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::Icon icon_;
  Gtk::Spinner spinner_;
  Gtk::Label label_;
  bool busy_ = false;
};

// The view of a failed load: "qmForbidden" without a retry for a 403 answer, else the
// shared error view whose retry runs `retry`. Widget name: qm-error-view, holding
// live-empty or live-error.
class QmErrorView : public Gtk::Box {
 public:
  // The container must outlive the view.
  QmErrorView(fw::ProviderContainer& container, const std::exception_ptr& error, std::function<void()> retry);
};

// The day of qmDay set between left-to-right isolates, so that it keeps its order inside
// right-to-left text.
std::optional<std::string> qmShownDay(const std::optional<std::string>& text, const std::string& zone,
                                      const std::string& language);

// A grey line of small text, wrapped. A managed widget.
Gtk::Label& qmGreyLine(const Glib::ustring& text, const std::string& name = {});

}  // namespace app
