#pragma once

#include <async/lifetime.h>
#include <gtkmm/widget.h>

#include <exception>
#include <optional>
#include <string>
#include <string_view>

// How the rental and pump screens answer a failed write.
namespace app {

// The server's "message" of a refusal of the HTTP client when the answer's body is an
// object holding it as a text; none for anything else.
std::optional<std::string> rentalRefusalMessage(const std::exception_ptr& failure);

// True for a failure of the HTTP client (a refusal, a time-out, no connection).
bool isHttpFailure(const std::exception_ptr& failure);

// A short message in the snack bar of the window `context` is in, while `alive` holds.
void showRentalSnack(Gtk::Widget* context, const fw::LifetimeToken& alive, const std::string& text);

// The message of a failed action: the refusal's message; else for a failure of the HTTP
// client the text of `fallbackKey`; else failureText with it.
std::string rentalActionFailureText(std::string_view language, const std::exception_ptr& failure,
                                    std::string_view fallbackKey);

}  // namespace app
