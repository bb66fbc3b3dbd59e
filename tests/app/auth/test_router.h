#pragma once

#include <memory>
#include <optional>
#include <string>

#include "data/auth/mfa_enrollment_required.h"

namespace fw {
class Router;
}

namespace authtest {

// A router over the sign-in routes, each a bare page, for watching where a screen goes.
// It has no view: its pages are never built, only its location and stack move. Kept in
// a source of its own so that the screen tests need not include the router.
class TestRouter {
 public:
  explicit TestRouter(const std::string& initialLocation = "/login");
  ~TestRouter();

  fw::Router& get() { return *router_; }
  std::string path() const;
  bool canPop() const;
  std::optional<std::string> extraText() const;
  std::optional<app::MfaEnrollmentRequired> extraEnrollment() const;
  void go(const std::string& location);

 private:
  std::unique_ptr<fw::Router> router_;
};

}  // namespace authtest
