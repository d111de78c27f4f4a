/*
 * Builds a heap type object from a ClassDef table and fills in its class attributes, once per
 * process. build_type turns the member table into the interpreter's method, getter, member and
 * slot tables and calls PyType_FromSpec. compute_class_attributes then runs each attribute maker
 * and stores the results on the type. type_object runs the two in order through the atomics and
 * thread list held in the ClassDef, so a built type is kept even when filling its attributes
 * fails, and the filling is tried again later. Every string and table handed to the interpreter is
 * copied into storage that lasts as long as the process.
 */
#include "classdef.hpp"

#include <algorithm>
#include <deque>
#include <string>

#include "extract.hpp"

#include <structmember.h>

namespace korval::py {

namespace {

// Strings, method tables and specs handed to the interpreter live as long as the
// process: type objects are never released.
std::string& keep(std::string text) {
    // A deque never moves its elements on push_back, so the returned reference, and the c_str of
    // the stored string, stay valid while more texts are kept.
    static std::deque<std::string> kept;
    kept.push_back(std::move(text));
    return kept.back();
}

// Each element type T gets its own static deque, so method, getter, member and slot tables are
// kept in separate stores, and data() of a kept table stays valid for the same reason as in keep.
template <class T>
std::vector<T>& keep_table(std::vector<T> table) {
    static std::deque<std::vector<T>> kept;
    kept.push_back(std::move(table));
    return kept.back();
}

// Puts the signature line before the doc, with the "--" marker line the interpreter uses to find a
// text signature: "f(a, b)" and "Adds." give "f(a, b)\n--\n\nAdds.".
std::string docstring_with_signature(std::string_view signature, std::string_view doc) {
    std::string text(signature);
    text += "\n--\n\n";
    text += doc;
    return text;
}

// Any failure, whether a missing attribute, a non-str value or a failed encoding, is cleared and
// gives "<unknown>", so building an error message never raises a second error.
std::string attribute_text(PyObject* object, const char* name) {
    Ref value(PyObject_GetAttrString(object, name));
    if (value && PyUnicode_Check(value.get())) {
        PyResult<std::string> text = utf8_of(value.get());
        if (text.ok()) return std::move(*text);
    }
    PyErr_Clear();
    return "<unknown>";
}

// The constructor of classes without one: refuses every call.
PyObject* refuse_construction(PyTypeObject* type, PyObject*, PyObject*) {
    // For a type built from the spec name "builtins.Mesh", the message reads "cannot create
    // 'builtins.Mesh' instances".
    PyObject* object = reinterpret_cast<PyObject*>(type);
    std::string message = "cannot create '" + attribute_text(object, "__module__") + "." +
                          attribute_text(object, "__qualname__") + "' instances";
    PyErr_SetString(PyExc_TypeError, message.c_str());
    return nullptr;
}

PyResult<PyObject*> build_type(const ClassDef& definition) {
    std::vector<PyType_Slot> slots;
    std::vector<PyMethodDef> methods;
    std::vector<PyGetSetDef> getters;
    std::vector<PyMemberDef> object_members;
    bool has_constructor = false;
    // A null doc is treated as empty, so there is no Py_tp_doc slot unless a constructor signature
    // adds text.
    std::string doc = definition.doc != nullptr ? definition.doc : "";

    for (const MemberDef& member : definition.members) {
        switch (member.kind) {
            case MemberKind::Method: {
                // Method names come from the parsed signature line, not from member.name.
                SignatureLine line = parse_signature_line(member.signature);
                // Each build stores a newly allocated ArgumentSpec through the member's pointer,
                // and it is never deleted, like the type that uses it.
                if (member.spec != nullptr) {
                    *member.spec = new ArgumentSpec(
                        make_argument_spec(member.signature, definition.name, false));
                }
                // The entry is cast to PyCFunction only to fit the table; member.flags tells the
                // interpreter its real calling convention.
                methods.push_back(PyMethodDef{
                    keep(line.name).c_str(), reinterpret_cast<PyCFunction>(member.entry),
                    member.flags, keep(docstring_with_signature(member.signature, member.doc)).c_str()});
                break;
            }
            case MemberKind::Getter:
                // The setter is null, so the attribute is read-only; an empty doc is passed as
                // null rather than as an empty string.
                getters.push_back(PyGetSetDef{
                    keep(std::string(member.name)).c_str(), reinterpret_cast<getter>(member.entry),
                    nullptr, member.doc.empty() ? nullptr : keep(std::string(member.doc)).c_str(),
                    nullptr});
                break;
            case MemberKind::Slot:
                // A constructor slot must carry a spec pointer, since it is written through
                // without a null check; its signature also becomes the first line of the class
                // docstring.
                if (member.constructor) {
                    has_constructor = true;
                    *member.spec = new ArgumentSpec(
                        make_argument_spec(member.signature, definition.name, true));
                    doc = docstring_with_signature(member.signature, doc);
                }
                slots.push_back(PyType_Slot{member.slot, member.entry});
                break;
            case MemberKind::ClassAttribute:
                break;  // computed once the type exists
            case MemberKind::ObjectMember:
                // T_OBJECT_EX with READONLY means that reading while the reference at offset is
                // null raises AttributeError, and Python code cannot assign it.
                object_members.push_back(PyMemberDef{
                    keep(std::string(member.name)).c_str(), T_OBJECT_EX, member.offset, READONLY,
                    member.doc.empty() ? nullptr : keep(std::string(member.doc)).c_str()});
                break;
        }
    }
    // Without a constructor slot, the refusing routine fills Py_tp_new, so calling the class
    // raises TypeError instead of making an instance.
    if (!has_constructor) {
        slots.push_back(PyType_Slot{Py_tp_new, reinterpret_cast<void*>(&refuse_construction)});
    }
    if (!methods.empty()) {
        // Each table ends in an all-null sentinel entry, which is how the interpreter finds its
        // end; empty tables get no slot at all.
        methods.push_back(PyMethodDef{nullptr, nullptr, 0, nullptr});
        slots.push_back(PyType_Slot{Py_tp_methods, keep_table(std::move(methods)).data()});
    }
    if (!getters.empty()) {
        getters.push_back(PyGetSetDef{nullptr, nullptr, nullptr, nullptr, nullptr});
        slots.push_back(PyType_Slot{Py_tp_getset, keep_table(std::move(getters)).data()});
    }
    if (!object_members.empty()) {
        object_members.push_back(PyMemberDef{nullptr, 0, 0, 0, nullptr});
        slots.push_back(PyType_Slot{Py_tp_members, keep_table(std::move(object_members)).data()});
    }
    if (!doc.empty()) slots.push_back(PyType_Slot{Py_tp_doc, keep(std::move(doc)).data()});
    // Every class uses its layout's release routine as dealloc, which drops the record before
    // freeing the memory.
    slots.push_back(PyType_Slot{Py_tp_dealloc, reinterpret_cast<void*>(definition.layout.dealloc)});
    slots.push_back(PyType_Slot{0, nullptr});

    // Default flags: no instance dictionary, no weak references, and no subclassing
    // unless the table allows it.
    unsigned int flags = Py_TPFLAGS_DEFAULT;
    if (definition.subclassing == Subclassing::Allowed) flags |= Py_TPFLAGS_BASETYPE;
    // The spec itself is also kept in a deque, so its address stays fixed; the "builtins." prefix
    // is the part the interpreter takes as the type's __module__.
    static std::deque<PyType_Spec> specs;
    specs.push_back(PyType_Spec{keep(std::string("builtins.") + definition.name).c_str(),
                                static_cast<int>(definition.layout.basicsize), 0, flags,
                                keep_table(std::move(slots)).data()});
    // PyType_FromSpec returns a new reference, which is handed to the caller; on failure the
    // pending error is fetched.
    PyObject* type = PyType_FromSpec(&specs.back());
    if (type == nullptr) return fetch_error();
    return type;
}

// Sets the class attributes, computed in table order, into the type's dictionary.
PyResult<bool> compute_class_attributes(const ClassDef& definition, PyObject* type) {
    // All values are made before fillers_mutex is taken, so a maker can call type_object without
    // blocking on that lock; the Refs release the made values if a later maker fails or another
    // thread has already completed the class.
    std::vector<std::pair<std::string_view, Ref>> values;
    for (const MemberDef& member : definition.members) {
        if (member.kind != MemberKind::ClassAttribute) continue;
        PyResult<PyObject*> value = member.make_attribute();
        if (!value.ok()) {
            // Wrapped in an error of the same kind naming the class and attribute.
            PyObject* cause = value.error().instance();
            // The wrapper is made by calling the cause's own type with one string, such as "An
            // error occurred while initializing `Mesh.origin`"; if that type cannot be built from
            // one argument, the error from that call is returned instead.
            PyObject* kind = reinterpret_cast<PyObject*>(Py_TYPE(cause));
            std::string message = "An error occurred while initializing `" +
                                  std::string(definition.name) + "." + std::string(member.name) + "`";
            Ref wrapped(PyObject_CallFunction(kind, "s", message.c_str()));
            if (!wrapped) return fetch_error();
            // PyException_SetCause steals a reference, so one is added first and the PyError that
            // owns the cause keeps its own.
            Py_INCREF(cause);
            PyException_SetCause(wrapped.get(), cause);
            return PyError(std::move(wrapped));
        }
        values.emplace_back(member.name, Ref(*value));
    }
    std::lock_guard<std::mutex> lock(definition.fillers_mutex);
    if (definition.complete.load(std::memory_order_acquire)) return true;  // another thread won
    for (auto& [name, value] : values) {
        // If a set fails, the attributes already written stay on the type, and complete is not set
        // by the caller.
        if (PyObject_SetAttrString(type, std::string(name).c_str(), value.get()) != 0) {
            return fetch_error();
        }
    }
    return true;
}

// Gives RuntimeError "An error occurred while initializing class Mesh" for a class named Mesh,
// with cause as its __cause__; if the RuntimeError cannot be made, that failure is returned
// instead.
PyError initialization_error(const ClassDef& definition, PyError cause) {
    std::string message = std::string("An error occurred while initializing class ") + definition.name;
    Ref error(PyObject_CallFunction(PyExc_RuntimeError, "s", message.c_str()));
    if (!error) return fetch_error();
    PyObject* cause_instance = cause.instance();
    Py_INCREF(cause_instance);
    PyException_SetCause(error.get(), cause_instance);
    return PyError(std::move(error));
}

}  // namespace

PyResult<PyTypeObject*> type_object(const ClassDef& definition) {
    // Fast path: once complete is set, type holds the finished type and no lock is taken.
    if (definition.complete.load(std::memory_order_acquire)) {
        return reinterpret_cast<PyTypeObject*>(definition.type.load(std::memory_order_acquire));
    }
    PyObject* type = definition.type.load(std::memory_order_acquire);
    // Two threads may both build. The compare-exchange lets the first store win, and the other
    // thread drops its own type and uses the stored one, so definition.type is set at most once
    // and a failed build leaves it null for the next request to retry.
    if (type == nullptr) {
        PyResult<PyObject*> built = build_type(definition);
        if (!built.ok()) return initialization_error(definition, std::move(built.error()));
        PyObject* expected = nullptr;
        if (definition.type.compare_exchange_strong(expected, *built)) {
            type = *built;
        } else {
            Py_DECREF(*built);  // another thread stored its type first
            type = expected;
        }
    }
    const auto self = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> lock(definition.fillers_mutex);
        auto& fillers = definition.fillers;
        // A nested request from the thread filling the class attributes.
        if (std::find(fillers.begin(), fillers.end(), self) != fillers.end() ||
            definition.complete.load(std::memory_order_acquire)) {
            return reinterpret_cast<PyTypeObject*>(type);
        }
        fillers.push_back(self);
    }
    // Filling runs without fillers_mutex held, because compute_class_attributes takes that lock
    // itself.
    PyResult<bool> filled = compute_class_attributes(definition, type);
    {
        std::lock_guard<std::mutex> lock(definition.fillers_mutex);
        auto& fillers = definition.fillers;
        fillers.erase(std::find(fillers.begin(), fillers.end(), self));
        // complete is set only on success; after a failure the stored type is kept, and a later
        // request only retries the attributes.
        if (filled.ok()) definition.complete.store(true, std::memory_order_release);
    }
    if (!filled.ok()) return initialization_error(definition, std::move(filled.error()));
    return reinterpret_cast<PyTypeObject*>(type);
}

PyTypeObject* required_type_object(const ClassDef& definition) {
    PyResult<PyTypeObject*> type = type_object(definition);
    if (!type.ok()) {
        // raise makes the error pending, and PyErr_WriteUnraisable reports and clears it before
        // the panic.
        std::move(type.error()).raise();
        PyErr_WriteUnraisable(nullptr);
        panic(std::string("failed to create type object for `") + definition.name + "`");
    }
    return *type;
}

namespace detail {

PyObject* allocate_instance(PyTypeObject* type) {
    // The function-local static is initialised once, thread-safely by C++ rules, with object's
    // constructor taken through PyType_GetSlot.
    static newfunc object_new =
        reinterpret_cast<newfunc>(PyType_GetSlot(&PyBaseObject_Type, Py_tp_new));
    Ref no_arguments(PyTuple_New(0));
    if (!no_arguments) return nullptr;
    // Returns a new reference, or null with the error pending; the record and any borrow flag are
    // left for init_object to construct in place.
    return object_new(type, no_arguments.get(), nullptr);
}

void free_instance(PyObject* object) {
    // The type is read before freeing, because the object's memory is gone afterwards; the
    // reference each heap-type instance holds on its type is then dropped.
    PyTypeObject* type = Py_TYPE(object);
    auto free_slot = reinterpret_cast<freefunc>(PyType_GetSlot(type, Py_tp_free));
    free_slot(object);
    Py_DECREF(reinterpret_cast<PyObject*>(type));
}

}  // namespace detail

}  // namespace korval::py
