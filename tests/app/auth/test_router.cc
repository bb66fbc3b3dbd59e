#include "app/auth/test_router.h"

#include <gtkmm/label.h>
#include <router/router.h>

#include <vector>

namespace authtest {

namespace {

fw::RouterOptions optionsFor(const std::string& initialLocation) {
  fw::RouterOptions options;
  for (const char* path : {"/splash", "/login", "/forgot", "/reset", "/mfa", "/mfa-enroll", "/orgs", "/no-access",
                           "/home", "/client"}) {
    options.routes.push_back(fw::Route::page(path, [](fw::Router&, const fw::RouteMatch& match) -> Gtk::Widget* {
      return Gtk::make_managed<Gtk::Label>(match.path());
    }));
  }
  options.initialLocation = initialLocation;
  return options;
}

}  // namespace

TestRouter::TestRouter(const std::string& initialLocation)
    : router_(std::make_unique<fw::Router>(optionsFor(initialLocation))) {}

TestRouter::~TestRouter() = default;

std::string TestRouter::path() const { return router_->location().path(); }

bool TestRouter::canPop() const { return router_->canPop(); }

std::optional<std::string> TestRouter::extraText() const {
  if (const auto* text = router_->location().extra<std::string>()) return *text;
  return std::nullopt;
}

std::optional<app::MfaEnrollmentRequired> TestRouter::extraEnrollment() const {
  if (const auto* enrollment = router_->location().extra<app::MfaEnrollmentRequired>()) return *enrollment;
  return std::nullopt;
}

void TestRouter::go(const std::string& location) { router_->go(location); }

}  // namespace authtest
