// The outcome of reading an option word of a geometry method: the value, or the
// complete text of the error raised to the caller. A refused word is not an
// engine failure, so its message carries no kind prefix.
#pragma once

#include <string>
#include <utility>
#include <variant>

#include "panic.hpp"

namespace korval {

template <class T>
class [[nodiscard]] WordResult {
public:
    static WordResult accepted(T value) { return WordResult(std::in_place_index<0>, std::move(value)); }
    static WordResult refused(std::string message) {
        return WordResult(std::in_place_index<1>, std::move(message));
    }

    bool ok() const { return state_.index() == 0; }
    const T& value() const {
        if (!ok()) panic("WordResult::value() called on a refused word: " + std::get<1>(state_));
        return std::get<0>(state_);
    }
    const std::string& message() const {
        if (ok()) panic("WordResult::message() called on an accepted word");
        return std::get<1>(state_);
    }

private:
    template <std::size_t I, class V>
    WordResult(std::in_place_index_t<I> index, V&& value) : state_(index, std::forward<V>(value)) {}
    std::variant<T, std::string> state_;
};

}  // namespace korval
