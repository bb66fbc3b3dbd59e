/*
 * Checks the link between an owner's lifetime and the tokens it gives out: a token tests false
 * once the owner is gone, and owner and tokens share one cancellable that is cancelled at that
 * end.
 */
#include <async/lifetime.h>
#include <gtest/gtest.h>

#include <optional>

TEST(Lifetime, ItsEndExpiresTheTokensAndCancelsTheirOneCancellable) {
  std::optional<fw::Lifetime> life{std::in_place};
  const fw::LifetimeToken token = life->token();
  const fw::Cancellable fromToken = token.cancellable();
  ASSERT_TRUE(fromToken);
  EXPECT_EQ(fromToken, life->cancellable()) << "one cancellable for the owner and all its tokens";
  EXPECT_EQ(fromToken, life->token().cancellable());
  EXPECT_FALSE(fromToken->is_cancelled());

  bool expiredWhenCancelled = false;
  // The handler runs inside `reset`, so it records the order: the token must expire before the
  // cancellable fires.
  fromToken->connect([&] { expiredWhenCancelled = !token; });
  life.reset();
  EXPECT_TRUE(fromToken->is_cancelled());
  EXPECT_TRUE(expiredWhenCancelled) << "a cancellation handler already sees the owner gone";
  EXPECT_FALSE(token);
}

TEST(Lifetime, ATokenWithoutAnOwnerGivesACancellableAlreadyCancelled) {
  std::optional<fw::Lifetime> life{std::in_place};
  const fw::LifetimeToken orphan = life->token();
  life.reset();  // no cancellable was ever asked for while it lived
  // Covers a token whose owner has ended and one that never had an owner.
  for (const fw::LifetimeToken& token : {orphan, fw::LifetimeToken()}) {
    const fw::Cancellable cancellable = token.cancellable();
    ASSERT_TRUE(cancellable);
    EXPECT_TRUE(cancellable->is_cancelled());
  }
}
