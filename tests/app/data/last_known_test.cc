// What a page shows again without a connection: the last answer of its key, and only
// when the failure is the connection's; a refusal or a key never read fails as it is.
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <http/http_exception.h>

#include <stdexcept>
#include <string>

#include "data/wire/last_known.h"

namespace {

fw::Task<int> answers(int value) { co_return value; }
fw::Task<int> fails(fw::HttpErrorKind kind) {
  throw fw::HttpException(kind, "test", fw::HttpRequest::get("/vehicles/v1/location"));
  co_return 0;
}

}  // namespace

TEST(LastKnown, OfflineGivesTheLastAnswerOfItsKeyAndNothingElse) {
  auto kept = std::make_shared<std::map<std::string, int>>();
  using app::wire::lastKnownWhenOffline;
  EXPECT_THROW(fw::runSync(lastKnownWhenOffline(kept, "v1", fails(fw::HttpErrorKind::connectionError))),
               fw::HttpException)
      << "nothing kept yet";
  EXPECT_EQ(fw::runSync(lastKnownWhenOffline(kept, "v1", answers(7))), 7);
  EXPECT_EQ(fw::runSync(lastKnownWhenOffline(kept, "v1", answers(8))), 8);
  for (const auto kind :
       {fw::HttpErrorKind::connectionError, fw::HttpErrorKind::connectionTimeout, fw::HttpErrorKind::receiveTimeout})
    EXPECT_EQ(fw::runSync(lastKnownWhenOffline(kept, "v1", fails(kind))), 8) << fw::httpErrorKindName(kind);
  EXPECT_THROW(fw::runSync(lastKnownWhenOffline(kept, "v2", fails(fw::HttpErrorKind::connectionError))),
               fw::HttpException)
      << "another key";
  EXPECT_THROW(fw::runSync(lastKnownWhenOffline(kept, "v1", fails(fw::HttpErrorKind::badResponse))), fw::HttpException)
      << "the server answered: its refusal stands";
}
