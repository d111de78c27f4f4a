// The engine's one error value and the result type of every fallible routine.
//
// Failures that depend on the input are returned as `EngineError` values, never
// thrown. Broken invariants are a different matter: see panic.hpp.
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "panic.hpp"

namespace korval {

// Numbered 0 to 8 in the order of their message prefixes.
enum class EngineErrorKind : std::uint8_t {
    DegeneratePolygon,
    NonPositiveMaterialArea,
    MeshRefinementNotConverged,
    EmptyMesh,
    SingularWarpingSystem,
    PointOutsideSectionDomain,
    ImportFailed,
    UnsupportedOperation,
    InvalidWallGraph,
};

inline constexpr int engine_error_kind_count = 9;

// The text that starts the message of an error of this kind.
std::string_view engine_error_prefix(EngineErrorKind kind);

struct EngineError {
    EngineErrorKind kind;
    std::string detail;

    // Prefix of the kind immediately followed by the detail.
    std::string message() const;
};

inline EngineError engine_error(EngineErrorKind kind, std::string detail) {
    return EngineError{kind, std::move(detail)};
}

// Either a value or an error. A small stand-in for std::expected (C++23).
template <class T, class E>
class [[nodiscard]] Expected {
public:
    Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Expected(E error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return checked_value(); }
    T&& value() && { return std::move(checked_value()); }
    const T& value() const& { return const_cast<Expected*>(this)->checked_value(); }
    T& operator*() & { return value(); }
    T&& operator*() && { return std::move(checked_value()); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    E& error() & {
        if (ok()) panic("error() called on a value");
        return std::get<1>(state_);
    }
    const E& error() const& { return const_cast<Expected*>(this)->error(); }
    E&& error() && { return std::move(error()); }

private:
    T& checked_value() {
        if (!ok()) panic("value() called on an error");
        return std::get<0>(state_);
    }
    std::variant<T, E> state_;
};

// The result of every fallible engine routine.
template <class T>
using Result = Expected<T, EngineError>;

// A fallible routine with nothing to return.
struct Unit {};
using Status = Result<Unit>;
inline Status success() { return Unit{}; }

// Running out of memory is the one failure thrown rather than returned: as
// std::bad_alloc from an allocation, or as MemoryExhausted, with its reason, when
// a request is refused before it is attempted. The call guard raises MemoryError.
class MemoryExhausted : public std::bad_alloc {
public:
    explicit MemoryExhausted(std::string reason) : reason_(std::move(reason)) {}
    const char* what() const noexcept override { return reason_.c_str(); }

private:
    std::string reason_;
};

}  // namespace korval
