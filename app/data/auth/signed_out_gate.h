#pragma once

namespace fw {
class HttpClient;
}

namespace app {

// Once a request has gone out with a token, a later one that would leave without a token
// (after a sign-out: the pollers and screens that run until the sign-in screen replaces
// them, or a refresh of what followed the user) is not sent: it ends with
// fw::CancelledError and one log line. Authentication requests ("/auth/...") always go, and
// everything goes again once a token is stored. Added after the client's bearer step, whose
// header it reads.
void closeToRequestsWithoutToken(fw::HttpClient& client);

}  // namespace app
