/*
 * Wraps a real router over bare label pages, so that a test can read where a screen went and what
 * it passed along.
 */
#include "app/auth/test_router.h"

#include <router/router.h>

#include "app/support/label_pages.h"

namespace authtest {

namespace {

fw::RouterOptions optionsFor(const std::string& initialLocation) {
  return apptest::labelPages(
      {"/splash", "/login", "/forgot", "/reset", "/mfa", "/mfa-enroll", "/orgs", "/no-access", "/home", "/client"},
      initialLocation);
}

}  // namespace

TestRouter::TestRouter(const std::string& initialLocation)
    : router_(std::make_unique<fw::Router>(optionsFor(initialLocation))) {}

// Defined here because the header only declares fw::Router, and unique_ptr needs the complete type
// to delete it.
TestRouter::~TestRouter() = default;

std::string TestRouter::path() const { return router_->location().path(); }

bool TestRouter::canPop() const { return router_->canPop(); }

std::optional<std::string> TestRouter::extraText() const {
  // A null pointer means that the location carries no string, which the caller sees as nullopt.
  if (const auto* text = router_->location().extra<std::string>()) return *text;
  return std::nullopt;
}

std::optional<app::MfaEnrollmentRequired> TestRouter::extraEnrollment() const {
  if (const auto* enrollment = router_->location().extra<app::MfaEnrollmentRequired>()) return *enrollment;
  return std::nullopt;
}

void TestRouter::go(const std::string& location) { router_->go(location); }

}  // namespace authtest
