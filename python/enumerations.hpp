// The enumeration classes WallMode, Governing and Disposition: one shared instance
// per value, made once per process.
#pragma once

#include <array>
#include <string_view>

#include "frame/bind.hpp"
#include "rc/ec2/placement_kinds.hpp"

namespace korval::py {

// The record of an enumeration instance: the variant number (one byte).
template <class E>
struct EnumRecord {
    E value;
};

template <class E>
struct EnumNames;
template <>
struct EnumNames<WallMode> {
    static constexpr std::string_view class_name = "WallMode";
    static constexpr std::array<std::string_view, 2> variants = {"Stricte", "Parois"};
};
template <>
struct EnumNames<Governing> {
    static constexpr std::string_view class_name = "Governing";
    static constexpr std::array<std::string_view, 6> variants = {
        "SpacingMax", "DiameterMax", "SpacingMin", "LayersExhausted", "AreaMin", "Corners"};
};
template <>
struct EnumNames<Disposition> {
    static constexpr std::string_view class_name = "Disposition";
    static constexpr std::array<std::string_view, 4> variants = {"Top", "Bottom", "Side", "Peripheral"};
};

KORVAL_RECORD(EnumRecord<WallMode>, wall_mode_class, true);
KORVAL_RECORD(EnumRecord<Governing>, governing_class, true);
KORVAL_RECORD(EnumRecord<Disposition>, disposition_class, true);

// A new reference to the shared instance of the value.
template <class E>
PyResult<PyObject*> enum_singleton(E value);

PyResult<PyObject*> wall_mode_singleton(std::uint8_t variant);
PyResult<PyObject*> governing_singleton(std::uint8_t variant);
PyResult<PyObject*> disposition_singleton(std::uint8_t variant);

}  // namespace korval::py
