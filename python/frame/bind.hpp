// The generic call machinery: members of a class table and module functions are
// declared by their text signature and a plain C++ body; parameter extraction and
// result conversion follow from the body's C++ types.
//
//   method<"shift($self, dx, dy)", geometry_shift>("Doc text.")
//   getter<&GeometricResults::area>("area")
//   array_getter<&WarpingField::theta>("theta")
//   constructor<"Geometry(outers, holes=None)", make_geometry>()
//   function<"xi_1(xi, phi_s, phi_p)", xi_1>("Doc text.")
//
// Parameter types and their conversions (Param<T> below): double, std::uint64_t
// (count), std::int64_t, bool (flag), std::string (text), Point, std::array<double,
// N> (tuple of N floats), std::tuple<T...> (a tuple of that length, items typed),
// std::vector<T> (sequence, str refused), std::optional<T> (None, `...` or absent),
// Mapping<K, V> (dict), `const Record&` (an instance of the record's class, read in
// place, borrowed shared when the class is mutable), `const Record*` (the same or
// None), a record by value (a copy), and PyObject* (the object itself, borrowed).
// Checked<T, domain> (Finite, Positive, NonNegative, Strain, Age, FiniteAge, FinitePoints, ...) converts as T
// and then refuses a number outside its domain, naming the parameter.
//
// The receiver of an instance method is its first parameter: `const Record&` reads
// it (shared borrow for mutable classes), `Record&` takes it exclusively.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "classdef.hpp"
#include "convert.hpp"
#include "extract.hpp"
#include "guard.hpp"
#include "signature.hpp"
#include "value_checks.hpp"

namespace korval::py {

// ---------------------------------------------------------------------------
// Compile-time signature text.

template <std::size_t N>
struct Text {
    constexpr Text(const char (&text)[N]) { std::copy_n(text, N, value); }
    char value[N];
    constexpr std::string_view view() const { return {value, N - 1}; }
    constexpr bool has_self() const {
        constexpr char marker[] = "$self";
        for (std::size_t i = 0; i + 5 < N; ++i) {
            std::size_t k = 0;
            while (k < 5 && value[i + k] == marker[k]) ++k;
            if (k == 5) return true;
        }
        return false;
    }
};

// ---------------------------------------------------------------------------
// Borrows.

class SharedBorrow {
public:
    explicit SharedBorrow(BorrowFlag* flag = nullptr) : flag_(flag) {}
    SharedBorrow(SharedBorrow&& other) noexcept : flag_(std::exchange(other.flag_, nullptr)) {}
    SharedBorrow& operator=(SharedBorrow&&) = delete;
    ~SharedBorrow() {
        if (flag_ != nullptr) flag_->fetch_sub(1, std::memory_order_acq_rel);
    }

private:
    BorrowFlag* flag_;
};

class ExclusiveBorrow {
public:
    explicit ExclusiveBorrow(BorrowFlag* flag = nullptr) : flag_(flag) {}
    ExclusiveBorrow(ExclusiveBorrow&& other) noexcept : flag_(std::exchange(other.flag_, nullptr)) {}
    ExclusiveBorrow& operator=(ExclusiveBorrow&&) = delete;
    ~ExclusiveBorrow() {
        if (flag_ != nullptr) flag_->store(0, std::memory_order_release);
    }

private:
    BorrowFlag* flag_;
};

PyResult<SharedBorrow> borrow_shared(BorrowFlag& flag);
PyResult<ExclusiveBorrow> borrow_exclusive(BorrowFlag& flag);

// An instance's record, read in place, with the borrow held for the call.
template <class Record>
struct Held {
    const Record* record;
    SharedBorrow borrow;
    const Record& get() const { return *record; }
};

// Checks the object's class and takes the class's borrow (shared for mutable
// classes, none otherwise). Errors carry no note.
template <ClassRecord Record>
PyResult<Held<Record>> extract_object_argument(PyObject* object) {
    const ClassDef& definition = class_of<Record>();
    PyTypeObject* type = required_type_object(definition);
    if (Py_TYPE(object) != type && !PyType_IsSubtype(Py_TYPE(object), type)) {
        return not_an_instance(object, definition.name);
    }
    Held<Record> held{&record_of<Record>(object), SharedBorrow()};
    if constexpr (is_mutable_record<Record>) {
        PyResult<SharedBorrow> borrow = borrow_shared(borrow_flag_of<Record>(object));
        if (!borrow.ok()) return std::move(borrow.error());
        return Held<Record>{held.record, std::move(*borrow)};
    }
    return held;
}

// ---------------------------------------------------------------------------
// Parameters: Param<T>::extract gives a holder that lives for the call,
// Param<T>::pass gives the body's argument from it.

template <class K, class V>
struct Mapping {
    std::vector<std::pair<K, V>> entries;  // in the dictionary's order
};

template <class T>
struct Param;

template <class T>
struct ValueParam {
    using Holder = T;
    static T&& pass(Holder& holder) { return std::move(holder); }
};

template <>
struct Param<double> : ValueParam<double> {
    static PyResult<double> extract(PyObject* object) { return extract_float(object); }
};
template <>
struct Param<std::uint64_t> : ValueParam<std::uint64_t> {
    static PyResult<std::uint64_t> extract(PyObject* object) { return extract_count(object); }
};
template <>
struct Param<std::int64_t> : ValueParam<std::int64_t> {
    static PyResult<std::int64_t> extract(PyObject* object) { return extract_signed(object); }
};
template <>
struct Param<bool> : ValueParam<bool> {
    static PyResult<bool> extract(PyObject* object) { return extract_flag(object); }
};
template <>
struct Param<std::string> : ValueParam<std::string> {
    static PyResult<std::string> extract(PyObject* object) { return extract_text(object); }
};
template <>
struct Param<Point> : ValueParam<Point> {
    static PyResult<Point> extract(PyObject* object) { return extract_point(object); }
};
template <std::size_t N>
struct Param<std::array<double, N>> : ValueParam<std::array<double, N>> {
    static PyResult<std::array<double, N>> extract(PyObject* object) { return extract_float_tuple<N>(object); }
};
template <>
struct Param<PyObject*> : ValueParam<PyObject*> {
    static PyResult<PyObject*> extract(PyObject* object) { return object; }
};

// Converts with the parameter's name when the parameter type's own checks need it.
template <class T>
auto extract_named(PyObject* object, std::string_view name) {
    if constexpr (requires { Param<T>::extract(object, name); }) {
        return Param<T>::extract(object, name);
    } else {
        return Param<T>::extract(object);
    }
}

// A value whose numbers must lie in `domain` (value_checks.hpp): a number outside
// it fails the call with KorvalError "unsupported operation: <parameter> must be a
// finite value, got inf" (or "a finite positive value", ...), as the engine's own
// checks do. A caller's number that no analysis can give a meaning to is refused
// here, before any engine routine can turn it into a result that looks valid.
// `NanInput::Passes` lets NaN through to an engine check that refuses it in its own words.
enum class NanInput : bool { Refused, Passes };

template <class T, ValueDomain domain, NanInput nan = NanInput::Refused>
struct Checked {
    T value;
    operator const T&() const { return value; }
};

using Finite = Checked<double, ValueDomain::Finite>;
using NonNegative = Checked<double, ValueDomain::NonNegative>;
using Positive = Checked<double, ValueDomain::Positive>;
using Strain = Checked<double, ValueDomain::Number>;
// A concrete's age for its strength development, +inf being the fully aged concrete.
using Age = Checked<double, ValueDomain::NonNegativeOrInfinite>;
// An age or a time of the creep, shrinkage and loss models, which are laws of the time
// elapsed between two ages: finite, since inf - inf has no value (a late age is a
// large finite one).
using FiniteAge = Checked<double, ValueDomain::NonNegative>;
using FiniteAges = Checked<std::vector<double>, ValueDomain::NonNegative>;
using Fraction = Checked<double, ValueDomain::UnitInterval>;
using PositiveFraction = Checked<double, ValueDomain::PositiveUpToOne>;
using FinitePoints = Checked<std::vector<Point>, ValueDomain::Finite>;
template <std::size_t N>
using FiniteTuple = Checked<std::array<double, N>, ValueDomain::Finite>;

// Every number of a value against the domain, in order; the first one outside fails.
inline Status require_numbers_in(std::string_view name, double value, ValueDomain domain, NanInput nan) {
    if (nan == NanInput::Passes && std::isnan(value)) return success();
    return require_in_domain(name, value, domain);
}
inline Status require_numbers_in(std::string_view name, Point value, ValueDomain domain, NanInput nan) {
    Status x = require_numbers_in(name, value.x, domain, nan);
    if (!x.ok()) return x;
    return require_numbers_in(name, value.y, domain, nan);
}
template <class Items>
    requires requires(const Items& items) { items.begin(); }
Status require_numbers_in(std::string_view name, const Items& items, ValueDomain domain, NanInput nan) {
    for (const auto& item : items) {
        Status checked = require_numbers_in(name, item, domain, nan);
        if (!checked.ok()) return checked;
    }
    return success();
}

template <class T, ValueDomain domain, NanInput nan>
struct Param<Checked<T, domain, nan>> : ValueParam<Checked<T, domain, nan>> {
    static PyResult<Checked<T, domain, nan>> extract(PyObject* object, std::string_view name) {
        auto value = Param<T>::extract(object);
        if (!value.ok()) return std::move(value.error());
        Checked<T, domain, nan> checked{Param<T>::pass(*value)};
        Status in_domain = require_numbers_in(name, checked.value, domain, nan);
        if (!in_domain.ok()) return to_korval_error(std::move(in_domain.error()));
        return checked;
    }
};

// Absent for None, and for the `...` default of a parameter whose absence has a
// meaning of its own (`t=...`: no age given).
template <class T>
struct Param<std::optional<T>> {
    using Holder = std::optional<typename Param<T>::Holder>;
    static PyResult<Holder> extract(PyObject* object, std::string_view name = {}) {
        if (object == Py_None || object == Py_Ellipsis) return Holder();
        auto value = extract_named<T>(object, name);
        if (!value.ok()) return std::move(value.error());
        return Holder(std::move(*value));
    }
    static std::optional<T> pass(Holder& holder) {
        if (!holder) return std::nullopt;
        return std::optional<T>(Param<T>::pass(*holder));
    }
};

template <class T>
struct Param<std::vector<T>> : ValueParam<std::vector<T>> {
    static PyResult<std::vector<T>> extract(PyObject* object) {
        PyResult<SequenceIteration> iteration = begin_sequence(object);
        if (!iteration.ok()) return std::move(iteration.error());
        std::vector<T> values;
        values.reserve(iteration->capacity_hint);
        while (PyObject* raw = PyIter_Next(iteration->iterator.get())) {
            Ref item(raw);
            auto value = Param<T>::extract(item.get());
            if (!value.ok()) return std::move(value.error());
            values.push_back(Param<T>::pass(*value));
        }
        if (PyErr_Occurred() != nullptr) return fetch_error();
        return values;
    }
};

// A tuple of fixed length with typed items (integers and floats mixed), converted
// in order; the first failure ends the conversion.
template <class... T>
struct Param<std::tuple<T...>> : ValueParam<std::tuple<T...>> {
    static PyResult<std::tuple<T...>> extract(PyObject* object) {
        PyResult<bool> checked = check_tuple_length(object, sizeof...(T));
        if (!checked.ok()) return std::move(checked.error());
        return extract_items(object, std::index_sequence_for<T...>());
    }

private:
    template <std::size_t... I>
    static PyResult<std::tuple<T...>> extract_items(PyObject* object, std::index_sequence<I...>) {
        std::tuple<T...> values;
        std::optional<PyError> failure;
        auto convert = [&]<std::size_t K>() {
            if (failure) return;
            using Item = std::tuple_element_t<K, std::tuple<T...>>;
            auto item = Param<Item>::extract(PyTuple_GetItem(object, static_cast<Py_ssize_t>(K)));
            if (!item.ok()) {
                failure.emplace(std::move(item.error()));
                return;
            }
            std::get<K>(values) = Param<Item>::pass(*item);
        };
        (convert.template operator()<I>(), ...);
        if (failure) return std::move(*failure);
        return values;
    }
};

template <class K, class V>
struct Param<Mapping<K, V>> : ValueParam<Mapping<K, V>> {
    static PyResult<Mapping<K, V>> extract(PyObject* object) {
        PyResult<bool> checked = check_mapping(object);
        if (!checked.ok()) return std::move(checked.error());
        Mapping<K, V> mapping;
        Py_ssize_t size = PyDict_Size(object);
        Py_ssize_t position = 0;
        PyObject *key = nullptr, *value = nullptr;
        while (PyDict_Next(object, &position, &key, &value)) {
            auto k = Param<K>::extract(key);
            if (!k.ok()) return std::move(k.error());
            auto v = Param<V>::extract(value);
            if (!v.ok()) return std::move(v.error());
            mapping.entries.emplace_back(Param<K>::pass(*k), Param<V>::pass(*v));
            if (PyDict_Size(object) != size) panic("dictionary changed size during iteration");
        }
        return mapping;
    }
};

// An instance of the record's class, read in place.
template <ClassRecord Record>
struct Param<const Record&> {
    using Holder = Held<Record>;
    static PyResult<Holder> extract(PyObject* object) { return extract_object_argument<Record>(object); }
    static const Record& pass(Holder& holder) { return holder.get(); }
};

// An optional instance read in place: None gives a null pointer.
template <ClassRecord Record>
struct Param<const Record*> {
    using Holder = std::optional<Held<Record>>;
    static PyResult<Holder> extract(PyObject* object) {
        if (object == Py_None) return Holder();
        PyResult<Held<Record>> held = extract_object_argument<Record>(object);
        if (!held.ok()) return std::move(held.error());
        return Holder(std::move(*held));
    }
    static const Record* pass(Holder& holder) { return holder ? holder->record : nullptr; }
};

// A copy of an instance's record.
template <ClassRecord Record>
struct Param<Record> {
    using Holder = Held<Record>;
    static PyResult<Holder> extract(PyObject* object) { return extract_object_argument<Record>(object); }
    static Record pass(Holder& holder) { return holder.get(); }
};

// ---------------------------------------------------------------------------
// Receivers.

template <class Self>
struct Receiver;

template <ClassRecord Record>
struct Receiver<const Record&> {
    struct Holder {
        const Record* record;
        SharedBorrow borrow;
    };
    static PyResult<Holder> take(PyObject* self) {
        if constexpr (is_mutable_record<Record>) {
            PyResult<SharedBorrow> borrow = borrow_shared(borrow_flag_of<Record>(self));
            if (!borrow.ok()) return std::move(borrow.error());
            return Holder{&record_of<Record>(self), std::move(*borrow)};
        } else {
            return Holder{&record_of<Record>(self), SharedBorrow()};
        }
    }
    static const Record& pass(Holder& holder) { return *holder.record; }
};

template <ClassRecord Record>
struct Receiver<Record&> {
    static_assert(is_mutable_record<Record>, "only mutable classes change their record in place");
    struct Holder {
        Record* record;
        ExclusiveBorrow borrow;
    };
    static PyResult<Holder> take(PyObject* self) {
        PyResult<ExclusiveBorrow> borrow = borrow_exclusive(borrow_flag_of<Record>(self));
        if (!borrow.ok()) return std::move(borrow.error());
        return Holder{&record_of<Record>(self), std::move(*borrow)};
    }
    static Record& pass(Holder& holder) { return *holder.record; }
};

// ---------------------------------------------------------------------------
// Calling a body.

template <class F>
struct Signature;
template <class R, class... A>
struct Signature<R (*)(A...)> {
    using Return = R;
    using Arguments = std::tuple<A...>;
    static constexpr std::size_t arity = sizeof...(A);
};

namespace detail {

// Converts the parameters in declaration order; the first failure ends the call,
// noted with the parameter's name. Empty slots take the signature's default.
template <class... A, std::size_t... I>
PyResult<std::tuple<typename Param<A>::Holder...>> extract_parameters(
    const ArgumentSpec& spec, PyObject* const* slots, std::index_sequence<I...>) {
    std::tuple<std::optional<typename Param<A>::Holder>...> holders;
    std::optional<PyError> failure;
    auto convert = [&]<std::size_t K, class T>() {
        if (failure) return;
        PyObject* object = slots[K] != nullptr ? slots[K] : spec.defaults.at(K - spec.required);
        auto value = extract_named<T>(object, spec.names[K]);
        if (!value.ok()) {
            failure.emplace(with_argument_note(spec.names[K], std::move(value.error())));
            return;
        }
        std::get<K>(holders).emplace(std::move(*value));
    };
    (convert.template operator()<I, A>(), ...);
    if (failure) return std::move(*failure);
    return std::tuple<typename Param<A>::Holder...>(std::move(*std::get<I>(holders))...);
}

template <class... A, class Call>
Outcome call_with_parameters(const ArgumentSpec& spec, PyObject* const* slots, Call&& call) {
    auto holders = extract_parameters<A...>(spec, slots, std::index_sequence_for<A...>());
    if (!holders.ok()) return std::move(holders.error());
    return std::apply(
        [&](auto&... held) { return call(Param<A>::pass(held)...); }, *holders);
}

template <class F, class... Args>
Outcome invoke_and_convert(F&& f, Args&&... args) {
    using R = std::invoke_result_t<F, Args...>;
    if constexpr (std::is_void_v<R>) {
        f(std::forward<Args>(args)...);
        return to_python(Unit{});
    } else {
        return to_python(f(std::forward<Args>(args)...));
    }
}

const ArgumentSpec& ready_spec(ArgumentSpec* spec);

// The body's parameters after `skip` leading ones (the receiver).
template <std::size_t skip, class Tuple, std::size_t... I>
auto tail_types(std::index_sequence<I...>) -> std::tuple<std::tuple_element_t<I + skip, Tuple>...>;

template <auto Fn, std::size_t skip>
using ParameterTypes = decltype(tail_types<skip, typename Signature<decltype(Fn)>::Arguments>(
    std::make_index_sequence<Signature<decltype(Fn)>::arity - skip>()));

template <auto Fn, class Tuple>
struct Caller;
template <auto Fn, class... A>
struct Caller<Fn, std::tuple<A...>> {
    // Parses the call, then (after `prepare`, which borrows a receiver) converts the
    // parameters and hands the body's arguments to `run`.
    template <class Prepare, class Run>
    static Outcome call(const ArgumentSpec& spec, PyObject* args, PyObject* kwargs,
                        Prepare&& prepare, Run&& run) {
        PyObject* slots[sizeof...(A) + 1];
        PyResult<bool> parsed = parse_call_arguments(spec, args, kwargs, slots);
        if (!parsed.ok()) return std::move(parsed.error());
        auto prepared = prepare();
        if (!prepared.ok()) return std::move(prepared.error());
        return call_with_parameters<A...>(spec, slots, [&](auto&&... values) {
            return run(*prepared, std::forward<decltype(values)>(values)...);
        });
    }
};

template <auto Fn>
using FirstParameter = std::tuple_element_t<0, typename Signature<decltype(Fn)>::Arguments>;

template <class M>
struct MemberPointer;
template <class C, class T>
struct MemberPointer<T C::*> {
    using Owner = C;
};

inline PyResult<bool> nothing_to_prepare() { return true; }

// Entries: one per callable, handing its body to the guarded runner.
template <Text Sig, auto Fn>
inline ArgumentSpec* spec_of = nullptr;

template <Text Sig, auto Fn>
PyObject* method_entry(PyObject* self, PyObject* args, PyObject* kwargs) noexcept {
    using Self = FirstParameter<Fn>;
    return run_guarded([&]() -> Outcome {
        return Caller<Fn, ParameterTypes<Fn, 1>>::call(
            ready_spec(spec_of<Sig, Fn>), args, kwargs, [self] { return Receiver<Self>::take(self); },
            [](auto& receiver, auto&&... values) {
                return invoke_and_convert(Fn, Receiver<Self>::pass(receiver),
                                          std::forward<decltype(values)>(values)...);
            });
    });
}

template <Text Sig, auto Fn>
PyObject* static_entry(PyObject*, PyObject* args, PyObject* kwargs) noexcept {
    return run_guarded([&]() -> Outcome {
        return Caller<Fn, ParameterTypes<Fn, 0>>::call(
            ready_spec(spec_of<Sig, Fn>), args, kwargs, nothing_to_prepare,
            [](bool, auto&&... values) {
                return invoke_and_convert(Fn, std::forward<decltype(values)>(values)...);
            });
    });
}

template <auto Fn>
PyObject* method_noargs_entry(PyObject* self, PyObject*) noexcept {
    return run_guarded([&]() -> Outcome {
        using Self = FirstParameter<Fn>;
        auto receiver = Receiver<Self>::take(self);
        if (!receiver.ok()) return std::move(receiver.error());
        return invoke_and_convert(Fn, Receiver<Self>::pass(*receiver));
    });
}

template <auto Fn>
PyObject* static_noargs_entry(PyObject*, PyObject*) noexcept {
    return run_guarded([&]() -> Outcome { return invoke_and_convert(Fn); });
}

// A constructor body returns the record, Result<record> or PyResult<record>.
template <class Record, class R>
Outcome construct(PyTypeObject* type, R&& made) {
    if constexpr (std::is_same_v<std::decay_t<R>, Record>) {
        return init_object(type, std::move(made));
    } else {
        if (!made.ok()) {
            if constexpr (std::is_same_v<std::decay_t<R>, Result<Record>>) {
                return to_korval_error(std::move(made.error()));
            } else {
                return std::move(made.error());
            }
        }
        return init_object(type, std::move(*made));
    }
}

template <class Record, Text Sig, auto Fn>
PyObject* constructor_entry(PyTypeObject* type, PyObject* args, PyObject* kwargs) noexcept {
    return run_guarded([&]() -> Outcome {
        return Caller<Fn, ParameterTypes<Fn, 0>>::call(
            ready_spec(spec_of<Sig, Fn>), args, kwargs, nothing_to_prepare,
            [type](bool, auto&&... values) {
                return construct<Record>(type, Fn(std::forward<decltype(values)>(values)...));
            });
    });
}

template <auto Fn>
PyObject* getter_entry(PyObject* self, void*) noexcept {
    return run_guarded([&]() -> Outcome {
        if constexpr (std::is_member_object_pointer_v<decltype(Fn)>) {
            using Record = typename MemberPointer<decltype(Fn)>::Owner;
            static_assert(!is_mutable_record<Record>, "fields of mutable classes need a borrow");
            return to_python_copy(record_of<Record>(self).*Fn);
        } else {
            using Self = FirstParameter<Fn>;
            auto receiver = Receiver<Self>::take(self);
            if (!receiver.ok()) return std::move(receiver.error());
            return invoke_and_convert(Fn, Receiver<Self>::pass(*receiver));
        }
    });
}

// Special slots taking the receiver only (__repr__, __int__).
template <auto Fn>
PyObject* unary_slot_entry(PyObject* self) noexcept {
    return run_guarded([&]() -> Outcome {
        using Self = FirstParameter<Fn>;
        auto receiver = Receiver<Self>::take(self);
        if (!receiver.ok()) return std::move(receiver.error());
        return invoke_and_convert(Fn, Receiver<Self>::pass(*receiver));
    });
}

// Number operators: the body gets both operands and checks their types itself.
template <auto Fn>
PyObject* binary_slot_entry(PyObject* left, PyObject* right) noexcept {
    return run_guarded([&]() -> Outcome { return invoke_and_convert(Fn, left, right); });
}

template <auto Fn>
PyObject* richcompare_entry(PyObject* self, PyObject* other, int op) noexcept {
    return run_guarded([&]() -> Outcome { return invoke_and_convert(Fn, self, other, op); });
}

// Subscription: receiver and key.
template <auto Fn>
PyObject* subscript_entry(PyObject* self, PyObject* key) noexcept {
    return run_guarded([&]() -> Outcome {
        using Self = FirstParameter<Fn>;
        auto receiver = Receiver<Self>::take(self);
        if (!receiver.ok()) return std::move(receiver.error());
        return invoke_and_convert(Fn, Receiver<Self>::pass(*receiver), key);
    });
}

// A list-of-doubles field served as a new array owning a copy of the list.
template <auto Field>
FloatArray array_field(const typename MemberPointer<decltype(Field)>::Owner& self) {
    return FloatArray{self.*Field};
}

template <auto Fn>
PyResult<PyObject*> class_attribute_maker() {
    Outcome value = invoke_and_convert(Fn);
    return value;
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Members of a class table.

// A method: instance method when the signature starts with $self, else static.
template <Text Sig, auto Fn>
MemberDef method(std::string_view doc = {}) {
    constexpr bool instance = Sig.has_self();
    constexpr std::size_t parameters = Signature<decltype(Fn)>::arity - (instance ? 1 : 0);
    MemberDef member{MemberKind::Method};
    member.signature = Sig.view();
    member.doc = doc;
    if constexpr (parameters == 0) {
        member.flags = METH_NOARGS | (instance ? 0 : METH_STATIC);
        if constexpr (instance) {
            member.entry = reinterpret_cast<void*>(&detail::method_noargs_entry<Fn>);
        } else {
            member.entry = reinterpret_cast<void*>(&detail::static_noargs_entry<Fn>);
        }
    } else {
        member.flags = METH_VARARGS | METH_KEYWORDS | (instance ? 0 : METH_STATIC);
        if constexpr (instance) {
            member.entry = reinterpret_cast<void*>(&detail::method_entry<Sig, Fn>);
        } else {
            member.entry = reinterpret_cast<void*>(&detail::static_entry<Sig, Fn>);
        }
        member.spec = &detail::spec_of<Sig, Fn>;
    }
    return member;
}

// A read-only attribute: a record field (member pointer) or a function of the
// receiver.
template <auto Fn>
MemberDef getter(std::string_view name, std::string_view doc = {}) {
    MemberDef member{MemberKind::Getter};
    member.name = name;
    member.doc = doc;
    member.entry = reinterpret_cast<void*>(&detail::getter_entry<Fn>);
    return member;
}

// A read-only attribute reading a std::vector<double> field as a NumPy array (a
// fresh copy at every read).
template <auto Field>
MemberDef array_getter(std::string_view name, std::string_view doc = {}) {
    return getter<&detail::array_field<Field>>(name, doc);
}

template <class Record, Text Sig, auto Fn>
MemberDef constructor() {
    MemberDef member{MemberKind::Slot};
    member.slot = Py_tp_new;
    member.signature = Sig.view();
    member.constructor = true;
    member.entry = reinterpret_cast<void*>(&detail::constructor_entry<Record, Sig, Fn>);
    member.spec = &detail::spec_of<Sig, Fn>;
    return member;
}

// A read-only member: the object that a record field of type Ref holds, returned
// itself at every read.
template <auto Field>
MemberDef object_member(std::string_view name, std::string_view doc = {}) {
    using Record = typename detail::MemberPointer<decltype(Field)>::Owner;
    static_assert(std::is_same_v<std::remove_reference_t<decltype(std::declval<Record&>().*Field)>, Ref>);
    static_assert(!is_mutable_record<Record>, "members are read without a borrow");
    MemberDef member{MemberKind::ObjectMember};
    member.name = name;
    member.doc = doc;
    member.offset = instance_offset<Record>(Field);
    return member;
}

// A class attribute computed once, when the class is initialised.
template <auto Fn>
MemberDef class_attribute(std::string_view name) {
    MemberDef member{MemberKind::ClassAttribute};
    member.name = name;
    member.make_attribute = &detail::class_attribute_maker<Fn>;
    return member;
}

template <auto Fn>
MemberDef repr_slot() {
    MemberDef member{MemberKind::Slot};
    member.slot = Py_tp_repr;
    member.entry = reinterpret_cast<void*>(&detail::unary_slot_entry<Fn>);
    return member;
}

template <auto Fn>
MemberDef int_slot() {
    MemberDef member{MemberKind::Slot};
    member.slot = Py_nb_int;
    member.entry = reinterpret_cast<void*>(&detail::unary_slot_entry<Fn>);
    return member;
}

template <auto Fn>
MemberDef richcompare_slot() {
    MemberDef member{MemberKind::Slot};
    member.slot = Py_tp_richcompare;
    member.entry = reinterpret_cast<void*>(&detail::richcompare_entry<Fn>);
    return member;
}

// `slot` is one of Py_nb_and, Py_nb_subtract, Py_nb_or, Py_nb_xor.
template <int slot, auto Fn>
MemberDef number_slot() {
    MemberDef member{MemberKind::Slot};
    member.slot = slot;
    member.entry = reinterpret_cast<void*>(&detail::binary_slot_entry<Fn>);
    return member;
}

template <auto Fn>
MemberDef subscript_slot() {
    MemberDef member{MemberKind::Slot};
    member.slot = Py_mp_subscript;
    member.entry = reinterpret_cast<void*>(&detail::subscript_entry<Fn>);
    return member;
}

// ---------------------------------------------------------------------------
// Module functions.

struct FunctionDef {
    std::string_view signature;
    std::string_view doc;
    PyCFunctionWithKeywords entry;
    ArgumentSpec** spec;
};

template <Text Sig, auto Fn>
FunctionDef function(std::string_view doc = {}) {
    return FunctionDef{Sig.view(), doc, &detail::static_entry<Sig, Fn>, &detail::spec_of<Sig, Fn>};
}

}  // namespace korval::py
