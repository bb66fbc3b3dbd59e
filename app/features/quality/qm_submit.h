#pragma once

#include <async/lifetime.h>
#include <async/task.h>

#include <functional>
#include <optional>
#include <string>

#include "data/quality/quality_drafts.h"

namespace Gtk {
class Widget;
}

namespace fw {
class Router;
}

namespace app {

// The one submit path of the quality forms. It owns the open form's identity: made when
// the form opens, kept after a failure without a definite refusal (so that the retry sends
// the same id and key), replaced after a refusal for good. A create whose answer holds no
// record counts as such an uncertain failure: the form keeps its values and its identity
// and shows "qmErrSubmit". A failure shows the qmSubmitError message in the window's snack
// bar; busy is cleared at the end while the form is still shown.
class QmSubmit {
 public:
  // The create, sent with the identity: the new record's number, or none when the
  // answer held no record.
  using Send = std::function<fw::Task<std::optional<std::string>>(SubmitIdentity identity)>;

  // `form` owns this; `showBusy` draws the form busy or idle.
  QmSubmit(Gtk::Widget& form, std::string language, std::function<void(bool)> showBusy);

  const SubmitIdentity& identity() const { return identity_; }
  bool busy() const { return busy_; }

  // Does nothing while busy. `stored` runs after a success even when the form has gone
  // (the lists it changed are invalidated there); `created` runs with the record's number
  // only while the form is still shown, and may close it.
  void run(Send send, std::function<void()> stored, std::function<void(const std::string& number)> created);

 private:
  static fw::Task<void> running(QmSubmit* self, fw::Task<std::optional<std::string>> sending,
                                std::function<void()> stored, std::function<void(const std::string&)> created,
                                fw::LifetimeToken alive);
  void setBusy(bool busy);

  Gtk::Widget& form_;
  std::string language_;
  std::function<void(bool)> showBusy_;
  SubmitIdentity identity_;
  bool busy_ = false;
  fw::Lifetime lifetime_;
};

// Shows `text` in the snack bar of the window that holds `widget`, when it has one.
void qmSnack(Gtk::Widget& widget, const std::string& text);

// Pushes `prefix` followed by `id` as one path segment; an id that cannot be one is
// logged and opens nothing.
void qmPush(fw::Router& router, const std::string& prefix, const std::string& id);

// Closes a form: back when the stack allows it, otherwise to `fallback`.
void closeQualityForm(fw::Router& router, const std::string& fallback);

}  // namespace app
