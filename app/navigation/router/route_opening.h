#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class ProviderContainer;
class Ref;
class Router;
}  // namespace fw

// How screens test and open a route.
namespace app {

// Whether the user may open `path` (the route guard's rule), watched: the asking screen
// is rebuilt when the held permissions change.
bool canOpenRoute(fw::Ref& ref, std::string_view path);
// The same against held keys read once, for a caller that watches them itself (a long
// list asks it for each of its rows, with one watch of the keys).
bool canOpenRoute(const std::vector<std::string>& heldKeys, std::string_view path);

// Opens `target` from a screen: a driver's file above the shell (the location stays);
// another branch's route by going there (which switches the branch); anything else
// pushed on the current page stack.
void openRoute(fw::ProviderContainer& container, fw::Router& router, std::string_view target);

// The tap action of a link to `target`, or an empty function when there is nothing to
// tap: an empty target, or one the user may not open. The router must outlive the action.
std::function<void()> routeTap(fw::Ref& ref, fw::Router& router, std::string target);
// The same against held keys read once (see canOpenRoute).
std::function<void()> routeTap(fw::ProviderContainer& container, fw::Router& router,
                               const std::vector<std::string>& heldKeys, std::string target);

// Whether the router's top page offers a back step, asked while that page is built: when
// something lies below it, and when it is the first page of a shell branch or a page above
// the shell (opened by going there, as a notification or the pending route does) whose
// location does not lead home by itself (neither home nor, while home is one of the root
// routes, a root route). Every routed page's back button follows it.
bool offersBackStep(fw::ProviderContainer& container, const fw::Router& router);

// The back step: pops the top page or, with nothing below it, goes home.
void takeBackStep(fw::ProviderContainer& container, fw::Router& router);

// The path of a link's target: the target read as a location, query and fragment left out.
std::string targetPath(std::string_view target);

}  // namespace app
