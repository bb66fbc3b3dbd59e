#pragma once

#include <string>

#include "support/loopback_server.h"

// The chat of the demonstration backend: a directory of the demo organisation's people,
// four conversations (three direct ones and a group) with some history, and what the
// thread sends: texts, attachments (kept in memory with their bytes), read markers and
// retractions, kept for the backend's life. The dispatcher and the administrator see the
// same conversations, each as themselves. Each new message is announced on the realtime
// sockets that are open as a "comms" event "message.created".
namespace demo {

// Registers "/communication/directory", "/conversations" and "/messages" under `api`;
// call it before any catch-all route.
void addChat(testsupport::LoopbackServer& server, const std::string& api);

}  // namespace demo
