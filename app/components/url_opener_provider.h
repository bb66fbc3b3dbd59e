#pragma once

#include <async/task.h>
#include <state/provider.h>

#include <functional>
#include <string>

namespace app {

// Opens an address in the desktop's own handler of its scheme (the browser for https);
// true when the handler took it. Fails with the channel's error when the opener cannot
// be reached or refuses the address.
using UrlOpener = std::function<fw::Task<bool>(std::string url)>;

// The opener over the URL launcher channel; tests give their own.
extern const fw::Provider<UrlOpener> urlOpenerProvider;

}  // namespace app
