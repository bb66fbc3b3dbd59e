#pragma once

#include <memory>
#include <string>

namespace fw {
class Router;
class Override;
}  // namespace fw

// A router with bare pages for the places the synchronisation widgets open.
namespace syncui {

std::shared_ptr<fw::Router> bareRouter();
// routerProvider giving `router`.
fw::Override routerOverride(std::shared_ptr<fw::Router> router);
std::string pathOf(const fw::Router& router);
bool canPop(const fw::Router& router);
void goTo(fw::Router& router, const std::string& location);
void pushOn(fw::Router& router, const std::string& location);

}  // namespace syncui
