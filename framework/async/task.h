#pragma once

// GCC 12 miscompiles a few shapes of co_await; each one has cost us a crash (SIGILL, a
// double free, garbage values). Keep every co_await operand a plain named value:
//  1. No lambda temporary, nor a temporary that holds one, inside a co_await expression:
//     it may be destroyed twice. Not `co_await awaitCallback([&](auto r) {...});` but
//     `auto waiting = awaitCallback([&](auto r) {...}); co_await waiting;`, and the same
//     for a task built from a lambda (`db.run([](Connection& c) {...})`).
//  2. No braced JSON or other initializer_list temporary inside a co_await expression:
//     `Json body{{"a", 1}}; auto posting = client.post(path, body); co_await posting;`.
//  3. No co_await inside an if or while condition, least of all with a throw or a
//     co_return in its branch: `const auto found = co_await x; if (!found) fail();`, the
//     throw itself in a plain (non-coroutine) helper such as `fail`.
//  4. No co_await on a temporary made from a provider read within the same expression:
//     name what `container.read(p)` gives first, then call and await through the name.

#include <coroutine>
#include <exception>
#include <utility>
#include <variant>

namespace fw {

template <class T>
class Task;

namespace detail {

// Resumes whoever awaited the task when it finishes, by symmetric transfer so that long
// chains of tasks never grow the stack.
struct FinalAwaiter {
  bool await_ready() const noexcept { return false; }
  template <class Promise>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> h) noexcept {
    auto next = h.promise().continuation;
    return next ? next : std::noop_coroutine();
  }
  void await_resume() const noexcept {}
};

struct PromiseBase {
  std::coroutine_handle<> continuation;
  std::suspend_always initial_suspend() const noexcept { return {}; }
  FinalAwaiter final_suspend() const noexcept { return {}; }
};

template <class T>
struct Promise : PromiseBase {
  std::variant<std::monostate, T, std::exception_ptr> result;
  Task<T> get_return_object() noexcept;
  template <class U>
  void return_value(U&& value) {
    result.template emplace<1>(std::forward<U>(value));
  }
  void unhandled_exception() noexcept { result.template emplace<2>(std::current_exception()); }
  T take() {
    if (result.index() == 2) std::rethrow_exception(std::get<2>(result));
    return std::move(std::get<1>(result));
  }
};

template <>
struct Promise<void> : PromiseBase {
  std::exception_ptr error;
  Task<void> get_return_object() noexcept;
  void return_void() const noexcept {}
  void unhandled_exception() noexcept { error = std::current_exception(); }
  void take() {
    if (error) std::rethrow_exception(error);
  }
};

}  // namespace detail

// A lazy, move-only coroutine. Nothing runs until it is awaited (or handed to spawn);
// its result, or its exception, reaches the awaiting coroutine. Dropping a task destroys
// its frame, and every awaiter in that frame releases what it waits on.
template <class T = void>
class [[nodiscard]] Task {
 public:
  using promise_type = detail::Promise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) noexcept : handle_(h) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  bool valid() const noexcept { return static_cast<bool>(handle_); }
  bool done() const noexcept { return handle_ && handle_.done(); }

  auto operator co_await() && noexcept {
    struct Awaiter {
      Handle handle;
      bool await_ready() const noexcept { return !handle || handle.done(); }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        handle.promise().continuation = awaiting;
        return handle;
      }
      T await_resume() { return handle.promise().take(); }
    };
    return Awaiter{handle_};
  }
  auto operator co_await() & noexcept { return std::move(*this).operator co_await(); }

 private:
  void reset() noexcept {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

namespace detail {
template <class T>
Task<T> Promise<T>::get_return_object() noexcept {
  return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
  return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
}  // namespace detail

}  // namespace fw
