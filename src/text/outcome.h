// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

// How every operation that can fail says so: an Outcome holds either the value or a Failure,
// the reason as text (worded for the message it ends up in) and, where callers branch on what
// went wrong, the kind of failure. Outcome<void> is for an operation without a value. It is
// [[nodiscard]]: a failure is never dropped by forgetting to look.
namespace tamberlo {

// The kind of a failure no caller tells apart from another.
enum class Failed { failed };

template <typename Kind = Failed>
struct Failure {
  Kind kind{};
  std::string reason;
};

// A failure with its reason only.
inline Failure<Failed> failure(std::string reason) { return {Failed::failed, std::move(reason)}; }
// A failure of a kind the callers branch on.
template <typename Kind>
requires(!std::is_convertible_v<Kind, std::string>) Failure<Kind> failure(Kind kind,
                                                                          std::string reason = {}) {
  return {kind, std::move(reason)};
}

template <typename T, typename Kind = Failed>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Outcome(Failure<Kind> failed) : state_(std::in_place_index<1>, std::move(failed)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Only when ok().
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // Only when !ok().
  const Failure<Kind>& failure() const { return std::get<1>(state_); }
  const std::string& reason() const { return failure().reason; }
  Kind kind() const { return failure().kind; }

 private:
  std::variant<T, Failure<Kind>> state_;
};

template <typename Kind>
class [[nodiscard]] Outcome<void, Kind> {
 public:
  Outcome() = default;  // done
  Outcome(Failure<Kind> failed) : failure_(std::move(failed)) {}

  bool ok() const { return !failure_.has_value(); }
  explicit operator bool() const { return ok(); }

  // Only when !ok().
  const Failure<Kind>& failure() const { return *failure_; }
  const std::string& reason() const { return failure_->reason; }
  Kind kind() const { return failure_->kind; }

 private:
  std::optional<Failure<Kind>> failure_;
};

}  // namespace tamberlo
