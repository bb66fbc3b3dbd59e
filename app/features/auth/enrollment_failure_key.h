#pragma once

#include <exception>
#include <string>

namespace app {

// Which request of the second-factor enrolment failed.
enum class EnrollmentStep { start, confirmation };

// The message key of a failed enrolment request: offline, an expired session (or, for a
// confirmation, a wrong code), an enrolment already active, too many attempts, or a
// failure of any other kind, a start answer without a secret included.
std::string enrollmentFailureKey(const std::exception_ptr& failure, EnrollmentStep step);

}  // namespace app
