/*
 * Builds the Python classes for the WallMode, Governing and Disposition enumerations from their
 * name tables: each gets repr, int conversion, equality and one class attribute per variant.
 * Instances are shared. enum_singleton makes the instance of a value on first request, in a
 * per-value create-once cell, and hands out new references to it afterwards, so every request for
 * the same value yields the same object.
 */
#include "enumerations.hpp"

#include <string>

#include "frame/cells.hpp"

namespace korval::py {

namespace {

template <class E>
OnceCell& cell_of(E value) {
    // One cell per variant and enumeration type, sized from the name table. check_index rejects a
    // value with no name, such as 6 cast to Governing, whose table holds six names.
    static std::array<OnceCell, EnumNames<E>::variants.size()> cells;
    auto index = static_cast<std::size_t>(value);
    check_index(index, cells.size());
    return cells[index];
}

template <class E>
std::string enum_repr(const EnumRecord<E>& self) {
    auto index = static_cast<std::size_t>(self.value);
    check_index(index, EnumNames<E>::variants.size());
    // For Governing value 5 this gives `Governing.Corners`.
    return std::string(EnumNames<E>::class_name) + "." + std::string(EnumNames<E>::variants[index]);
}

template <class E>
std::uint64_t enum_int(const EnumRecord<E>& self) {
    return static_cast<std::uint64_t>(self.value);
}

// == and != compare variant numbers with another instance of the class or with an
// integer; everything else is NotImplemented. A failed extraction of the other
// operand is never raised.
template <class E>
Outcome enum_compare(PyObject* self, PyObject* other, int op) {
    auto not_implemented = [] {
        Py_INCREF(Py_NotImplemented);
        return Outcome(Py_NotImplemented);
    };
    // Operation numbers above Py_GE are not comparisons, so they are declined before the receiver
    // is borrowed.
    if (op > Py_GE) return not_implemented();
    PyResult<SharedBorrow> receiver = borrow_shared(borrow_flag_of<EnumRecord<E>>(self));
    if (!receiver.ok()) return std::move(receiver.error());
    const auto mine = static_cast<std::int64_t>(record_of<EnumRecord<E>>(self).value);

    std::int64_t theirs = 0;
    if (auto held = extract_object_argument<EnumRecord<E>>(other); held.ok()) {
        theirs = static_cast<std::int64_t>(held->get().value);
    } else if (auto number = extract_signed(other); number.ok()) {
        theirs = *number;
    } else {
        return not_implemented();
    }
    // Ordering is declined only after the other operand was recognised. Equality works across both
    // forms, so `Governing.SpacingMin == 2` is true.
    if (op != Py_EQ && op != Py_NE) return not_implemented();
    bool equal = mine == theirs;
    return to_python(op == Py_EQ ? equal : !equal);
}

template <class E, std::size_t variant>
PyResult<PyObject*> variant_attribute() {
    return enum_singleton(static_cast<E>(variant));
}

template <class E, std::size_t... I>
std::vector<MemberDef> enum_members(std::index_sequence<I...>) {
    std::vector<MemberDef> members = {
        repr_slot<enum_repr<E>>(),
        int_slot<enum_int<E>>(),
        richcompare_slot<enum_compare<E>>(),
    };
    (members.push_back(class_attribute<variant_attribute<E, I>>(EnumNames<E>::variants[I])), ...);
    return members;
}

template <class E>
std::vector<MemberDef> enum_members() {
    return enum_members<E>(std::make_index_sequence<EnumNames<E>::variants.size()>());
}

}  // namespace

template <class E>
PyResult<PyObject*> enum_singleton(E value) {
    const ClassDef& definition = class_of<EnumRecord<E>>();
    PyResult<PyTypeObject*> type = type_object(definition);
    if (!type.ok()) return std::move(type.error());
    // The type object is fetched first, so its failure returns before any cell is touched. The
    // cell keeps one reference for the process, and the increment below gives the caller its own.
    PyResult<PyObject*> instance = cell_of(value).get_or_create([&]() -> PyResult<PyObject*> {
        return init_object(required_type_object(definition), EnumRecord<E>{value});
    });
    if (!instance.ok()) return instance;
    Py_INCREF(*instance);
    return *instance;
}

PyResult<PyObject*> wall_mode_singleton(std::uint8_t variant) {
    return enum_singleton(static_cast<WallMode>(variant));
}
PyResult<PyObject*> governing_singleton(std::uint8_t variant) {
    return enum_singleton(static_cast<Governing>(variant));
}
PyResult<PyObject*> disposition_singleton(std::uint8_t variant) {
    return enum_singleton(static_cast<Disposition>(variant));
}

const ClassDef wall_mode_class("WallMode", "Outer contour only (`Stricte`) or both faces of a wall (`Parois`).",
                               class_layout<EnumRecord<WallMode>>(), enum_members<WallMode>());
const ClassDef governing_class("Governing",
                               "What limited a placement",
                               class_layout<EnumRecord<Governing>>(), enum_members<Governing>());
const ClassDef disposition_class("Disposition", "Which face(s) a zone's bars sit on",
                                 class_layout<EnumRecord<Disposition>>(), enum_members<Disposition>());

}  // namespace korval::py
