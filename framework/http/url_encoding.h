#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

// Query parameters in the order in which they are sent; a name may repeat.
using QueryParameters = std::vector<std::pair<std::string, std::string>>;

// One name or value in application/x-www-form-urlencoded form: letters, digits and
// "*-._" stay, a space becomes "+", every other byte of the UTF-8 text becomes %XX.
std::string encodeQueryComponent(std::string_view text);

// "a=1&b=x+y", in the given order; empty for no parameters (no "?").
std::string encodeQuery(const QueryParameters& parameters);

// One path segment: the unreserved characters "A-Z a-z 0-9 - . _ ~" stay, every other
// byte becomes %XX, so a space is "%20" and "/" is "%2F".
std::string encodePathSegment(std::string_view segment);

// The one way an id goes into a request path: the id as a single encoded segment. An
// empty id, "." or ".." would address another resource than the one meant, so they are
// refused with std::invalid_argument before any request is built.
std::string pathSegment(std::string_view id);

}  // namespace fw
