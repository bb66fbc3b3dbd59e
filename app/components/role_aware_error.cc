#include "components/role_aware_error.h"

#include <optional>
#include <string>

#include "base/api/failure_kind.h"
#include "components/forbidden_error.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/role_locked_view.h"

namespace app {

namespace {

// The server's message carried by an ApiFailure, when it has a non-empty one.
std::optional<std::string> serverMessageOf(const std::exception_ptr& error) {
  const ClassifiedFailure failure = classifyFailure(error);
  return failure.source == FailureSource::apiFailure ? failure.message : std::nullopt;
}

}  // namespace

Gtk::Widget& loadFailureView(fw::ProviderContainer& container, const std::exception_ptr& error,
                             std::function<void()> retry, LoadedSubject subject, std::optional<std::string> message) {
  // Trying again cannot bring back what the server does not have: no retry, no "check
  // your connection".
  if (failureKindOf(error) == FailureKind::notFound)
    return *Gtk::make_managed<LiveEmpty>(container, std::string(notFoundKey(subject)));
  return *Gtk::make_managed<LiveError>(container, std::move(retry), std::move(message));
}

RoleAwareError::RoleAwareError(fw::ProviderContainer& container, const std::exception_ptr& error,
                               std::function<void()> retry, LoadedSubject subject)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0), locked_(isForbiddenError(error)) {
  set_name(kKey);
  set_halign(Gtk::ALIGN_FILL);
  set_valign(Gtk::ALIGN_CENTER);
  Gtk::Widget* view = nullptr;
  if (locked_)
    view = Gtk::make_managed<RoleLockedView>(container);
  else
    view = &loadFailureView(container, error, std::move(retry), subject, serverMessageOf(error));
  pack_start(*view, Gtk::PACK_EXPAND_WIDGET);
  view->show();
}

}  // namespace app
