#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "async/run_sync.h"
#include "http/http_client.h"

namespace httptest {

inline fw::HttpResponse answer(fw::HttpClient& client, fw::HttpRequest request) {
  return fw::runSync(client.fetch(std::move(request)), std::chrono::seconds(10));
}

// The HttpException a request ends with; a success, or any other failure, fails the test.
inline fw::HttpException failureOf(fw::HttpClient& client, fw::HttpRequest request) {
  try {
    auto r = answer(client, std::move(request));
    throw std::logic_error("expected a failure, got status " + std::to_string(r.status));
  } catch (const fw::HttpException& e) {
    return e;
  }
}

}  // namespace httptest
