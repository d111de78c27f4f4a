// Class definitions: one declarative table per class, and the type objects built
// from them once per process.
//
// A class is a `ClassDef` naming its record type (the engine value each instance
// owns), its docstring and its members. The members are made by the helpers of
// bind.hpp (`method`, `getter`, `constructor`, ...), which derive argument and
// result conversion from the C++ signature of the body.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include "errors.hpp"
#include "guard.hpp"
#include "signature.hpp"

namespace korval::py {

// ---------------------------------------------------------------------------
// Instance layout: object header, the engine record, then (mutable classes only)
// the borrow flag: 0 free, n > 0 shared borrows, -1 one exclusive borrow.

using BorrowFlag = std::atomic<std::int64_t>;

// Every record type that a class wraps declares its class through this trait (see
// KORVAL_RECORD below).
template <class Record>
struct RecordClass;

template <class Record>
concept ClassRecord = requires { RecordClass<Record>::definition(); };

template <class Record>
inline constexpr bool is_mutable_record = RecordClass<Record>::is_mutable;

template <class Record, bool Mutable = is_mutable_record<Record>>
struct Instance {
    PyObject header;
    Record record;
};

template <class Record>
struct Instance<Record, true> {
    PyObject header;
    Record record;
    BorrowFlag borrow;
};

template <class Record>
Record& record_of(PyObject* object) {
    return reinterpret_cast<Instance<Record>*>(object)->record;
}

template <class Record>
BorrowFlag& borrow_flag_of(PyObject* object) {
    static_assert(is_mutable_record<Record>);
    return reinterpret_cast<Instance<Record>*>(object)->borrow;
}

// ---------------------------------------------------------------------------
// Members.

enum class MemberKind : std::uint8_t { Method, Getter, ClassAttribute, Slot, ObjectMember };

using ClassAttributeMaker = PyResult<PyObject*> (*)();

struct MemberDef {
    MemberKind kind;
    std::string_view name;       // getters and class attributes; methods take it from the signature
    std::string_view signature;  // methods and the constructor
    std::string_view doc;
    int flags = 0;               // METH_* of methods
    int slot = 0;                // Py_tp_* / Py_nb_* / Py_mp_* of slots
    void* entry = nullptr;       // the guarded entry routine
    ArgumentSpec** spec = nullptr;  // filled when the type is built (callables with parameters)
    bool constructor = false;
    ClassAttributeMaker make_attribute = nullptr;
    Py_ssize_t offset = 0;       // object members: where the reference sits in the instance
};

// ---------------------------------------------------------------------------
// The class table and its create-once type cell.

struct ClassLayout {
    Py_ssize_t basicsize;
    destructor dealloc;
};

// Classes refuse subclassing unless their table allows it; a Python subclass then
// gets the interpreter's usual instance dictionary and weak references.
enum class Subclassing : bool { Refused, Allowed };

class ClassDef {
public:
    ClassDef(const char* name, const char* doc, ClassLayout layout, std::vector<MemberDef> members,
             Subclassing subclassing = Subclassing::Refused)
        : name(name), doc(doc), layout(layout), members(std::move(members)), subclassing(subclassing) {}
    ClassDef(const ClassDef&) = delete;
    ClassDef& operator=(const ClassDef&) = delete;

    const char* name;
    const char* doc;  // class doc text (the constructor member supplies the signature line)
    ClassLayout layout;
    std::vector<MemberDef> members;
    Subclassing subclassing;

    // Create-once state of the class's type object.
    mutable std::atomic<PyObject*> type{nullptr};
    mutable std::atomic<bool> complete{false};
    mutable std::mutex fillers_mutex;
    mutable std::vector<std::thread::id> fillers;
};

// The class's type object (borrowed), built on the first request with its class
// attributes; a failure is RuntimeError "An error occurred while initializing class
// <name>" chained to its cause.
PyResult<PyTypeObject*> type_object(const ClassDef& definition);

// For paths where the type must exist (result conversion, singletons): a failure is
// reported as unraisable and becomes the internal failure "failed to create type
// object for `<name>`".
PyTypeObject* required_type_object(const ClassDef& definition);

template <class Record>
const ClassDef& class_of() {
    return RecordClass<Record>::definition();
}

// ---------------------------------------------------------------------------
// Making and releasing instances.

namespace detail {
// Allocates an empty instance through object's constructor; null with the error
// pending on failure.
PyObject* allocate_instance(PyTypeObject* type);
void free_instance(PyObject* object);
}  // namespace detail

// Moves the record into a new instance of `type` (Algorithms of result conversion):
// on failure the record is dropped and the pending error returned.
template <class Record>
PyResult<PyObject*> init_object(PyTypeObject* type, Record&& record) {
    PyObject* object = detail::allocate_instance(type);
    if (object == nullptr) return fetch_error();
    auto* instance = reinterpret_cast<Instance<Record>*>(object);
    new (&instance->record) Record(std::move(record));
    if constexpr (is_mutable_record<Record>) new (&instance->borrow) BorrowFlag(0);
    return object;
}

template <class Record>
PyResult<PyObject*> new_object(Record&& record) {
    return init_object(required_type_object(class_of<Record>()), std::move(record));
}

// The release routine of a class: drops the record (its texts, vectors and held
// references) under the guard, then frees the instance.
template <class Record>
void release_instance(PyObject* object) {
    run_guarded_release([object] { record_of<Record>(object).~Record(); });
    detail::free_instance(object);
}

// The byte offset, within an instance, of a field of its record.
template <class Record, class Field>
Py_ssize_t instance_offset(Field Record::*field) {
    alignas(Instance<Record>) static unsigned char storage[sizeof(Instance<Record>)];
    auto* instance = reinterpret_cast<Instance<Record>*>(storage);
    return reinterpret_cast<unsigned char*>(&(instance->record.*field)) - storage;
}

template <class Record>
constexpr ClassLayout class_layout() {
    return ClassLayout{static_cast<Py_ssize_t>(sizeof(Instance<Record>)), &release_instance<Record>};
}

}  // namespace korval::py

// Declares the class of a record type; used inside namespace korval::py.
// `definition_symbol` is the class's table; mutable classes carry a borrow flag.
#define KORVAL_RECORD(Record, definition_symbol, mutable_flag)  \
    extern const ClassDef definition_symbol;                    \
    template <>                                                 \
    struct RecordClass<Record> {                                \
        static constexpr bool is_mutable = mutable_flag;        \
        static const ClassDef& definition() {                   \
            return definition_symbol;                           \
        }                                                       \
    }
