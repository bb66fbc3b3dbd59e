#pragma once

#include <chrono>
#include <string>

#include "support/recorded_request.h"

namespace testsupport {

// What the loopback server answers to one request.
struct LoopbackReply {
  int status = 200;
  Fields headers;  // sent in this order, before the body's Content-Type; each replaces the server's own
                   // field of that name
  std::string body;
  std::string contentType = "application/json";  // used only when the body is not empty
  // Wait this long before answering (the request is already recorded).
  std::chrono::milliseconds delay{0};
  // Never answer; the request hangs until the client gives up or the server goes.
  bool stall = false;
  // Answer only when the test calls LoopbackServer::releaseHeld(), so that what a client
  // shows while it waits is read without a race against a timer.
  bool held = false;
  // Close the connection without answering (the request is already recorded), as a
  // server that goes away mid-request does.
  bool dropConnection = false;
  // Not this route's request: the server tries the routes added after it, so that two
  // sets of routes under one prefix can each answer what they know.
  bool passOn = false;

  static LoopbackReply json(int status, std::string body) {
    LoopbackReply r;
    r.status = status;
    r.body = std::move(body);
    return r;
  }
  static LoopbackReply text(int status, std::string body) {
    LoopbackReply r = json(status, std::move(body));
    r.contentType = "text/plain";
    return r;
  }
  static LoopbackReply stalled() {
    LoopbackReply r;
    r.stall = true;
    return r;
  }
  static LoopbackReply heldUntilReleased(LoopbackReply reply) {
    reply.held = true;
    return reply;
  }
  static LoopbackReply notMine() {
    LoopbackReply r;
    r.passOn = true;
    return r;
  }
  static LoopbackReply dropped() {
    LoopbackReply r;
    r.dropConnection = true;
    return r;
  }
  LoopbackReply& after(std::chrono::milliseconds wait) {
    delay = wait;
    return *this;
  }
  LoopbackReply& withHeader(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
  }
};

}  // namespace testsupport
