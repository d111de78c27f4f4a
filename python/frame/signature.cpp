/*
 * Turns a callable's text signature, such as "rotate($self, angle, origin=None)", into parameter
 * names, a required count and default objects, and then matches each call against that spec.
 * make_argument_spec runs once per callable and panics on a bad line or a bad default literal.
 * parse_call_arguments runs on each call and fills a caller-owned array of spec.names.size()
 * borrowed pointers. It places positional arguments first, then keywords, and only then reports
 * missing required parameters, each failure being a TypeError that names spec.full_name.
 */
#include "signature.hpp"

#include <cstdlib>
#include <string>

namespace korval::py {

namespace {

// Strips only spaces, so a tab around a name or a default stays part of it.
std::string_view trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// A default literal of a signature line made into the Python object it denotes.
PyObject* default_object(const std::string& text) {
    // The tests run in order: named constants, then quoted text taken verbatim with no escapes
    // ("'x'" gives "x"), then integers, then floats. A literal with no '.', 'e' or 'E', other than
    // "inf", must parse whole as a base-10 int ("64" gives 64); the rest go through strtod ("1.0"
    // and "1e3" give floats, "inf" gives infinity).
    PyObject* object = nullptr;
    if (text == "None") {
        object = Py_None;
        Py_INCREF(object);
    } else if (text == "...") {
        // Ellipsis, as inspect reads it: the default of a parameter whose absence
        // means something of its own.
        object = Py_Ellipsis;
        Py_INCREF(object);
    } else if (text == "True" || text == "False") {
        object = text == "True" ? Py_True : Py_False;
        Py_INCREF(object);
    } else if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
               text.back() == text.front()) {
        object = PyUnicode_FromStringAndSize(text.data() + 1, static_cast<Py_ssize_t>(text.size() - 2));
    } else if (text.find_first_of(".eE") == std::string::npos && text != "inf") {
        char* end = nullptr;
        object = PyLong_FromString(text.c_str(), &end, 10);
        if (object != nullptr && *end != '\0') {
            Py_DECREF(object);
            object = nullptr;
        }
    } else {
        char* end = nullptr;
        double value = std::strtod(text.c_str(), &end);
        // Only a parse that consumes the whole text gives a float; anything else leaves object
        // null.
        if (end != nullptr && *end == '\0') object = PyFloat_FromDouble(value);
    }
    // Every failed literal clears any pending Python error, then panics with the offending text;
    // an empty default such as "f(a=)" ends here through the integer branch.
    if (object == nullptr) {
        PyErr_Clear();
        panic("unsupported default in a text signature: " + text);
    }
    return object;
}

// Joins names in English: ["a"] gives 'a', ["a","b"] gives 'a' and 'b', and ["a","b","c"] gives
// 'a', 'b', and 'c'.
std::string quoted_list(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            if (names.size() == 2) {
                text += " and ";
            } else {
                text += i + 1 == names.size() ? ", and " : ", ";
            }
        }
        text += "'" + names[i] + "'";
    }
    return text;
}

// Falls back to "<unprintable>" and clears the error when str() or UTF-8 encoding fails, so
// building a message never leaves an exception pending.
std::string object_str(PyObject* object) {
    Ref text(PyObject_Str(object));
    if (!text) {
        PyErr_Clear();
        return "<unprintable>";
    }
    Ref bytes(PyUnicode_AsUTF8String(text.get()));
    if (!bytes) {
        PyErr_Clear();
        return "<unprintable>";
    }
    return std::string(PyBytes_AsString(bytes.get()), static_cast<std::size_t>(PyBytes_Size(bytes.get())));
}

}  // namespace

// The name is everything before the first '(' and the line must end with ')'. Splitting happens
// only at commas outside quotes, so sep=',' stays whole. $self is allowed only first and once, and
// every parameter after the first default needs one, so defaults form a suffix. A trailing comma,
// as in "f(a, )", ends the loop on blank text, while "f(a,,b)" panics on its empty name.
SignatureLine parse_signature_line(std::string_view line) {
    auto open = line.find('(');
    if (open == std::string_view::npos || line.empty() || line.back() != ')') {
        panic("malformed text signature: " + std::string(line));
    }
    SignatureLine parsed;
    parsed.name = std::string(line.substr(0, open));
    std::string_view params = line.substr(open + 1, line.size() - open - 2);
    bool seen_default = false;
    while (!trim(params).empty()) {
        // Parameters are separated by commas outside quoted defaults.
        std::size_t end = 0;
        char quote = 0;
        for (; end < params.size(); ++end) {
            char c = params[end];
            if (quote != 0) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == ',') {
                break;
            }
        }
        std::string_view param = trim(params.substr(0, end));
        params = end < params.size() ? params.substr(end + 1) : std::string_view();
        if (param == "$self") {
            if (!parsed.names.empty() || parsed.has_self) panic("misplaced $self: " + std::string(line));
            parsed.has_self = true;
            continue;
        }
        auto equals = param.find('=');
        if (equals == std::string_view::npos) {
            if (seen_default) panic("required parameter after a default: " + std::string(line));
            parsed.names.emplace_back(param);
        } else {
            seen_default = true;
            parsed.names.emplace_back(trim(param.substr(0, equals)));
            parsed.default_texts.emplace_back(trim(param.substr(equals + 1)));
        }
        if (parsed.names.back().empty()) panic("empty parameter name: " + std::string(line));
    }
    return parsed;
}

// A constructor is always named "__new__", whatever name its line gives. Because defaults trail,
// required is the count without them: "rotate($self, angle, origin=None)" gives names [angle,
// origin], required 1 and defaults [None], each default holding its own new reference.
ArgumentSpec make_argument_spec(std::string_view line, const char* owner, bool constructor) {
    SignatureLine parsed = parse_signature_line(line);
    ArgumentSpec spec;
    spec.callable = constructor ? "__new__" : parsed.name;
    spec.full_name = owner != nullptr ? std::string(owner) + "." + spec.callable + "()"
                                      : spec.callable + "()";
    spec.names = std::move(parsed.names);
    spec.has_self = parsed.has_self;
    spec.required = spec.names.size() - parsed.default_texts.size();
    for (const std::string& text : parsed.default_texts) spec.defaults.push_back(default_object(text));
    return spec;
}

// Optional slots left null are for the caller to default. For example, with three parameters of
// which one is required, four positionals give "takes from 1 to 3 positional arguments but 4 were
// given".
PyResult<bool> parse_call_arguments(const ArgumentSpec& spec, PyObject* args, PyObject* kwargs,
                                    PyObject** slots) {
    const std::size_t n = spec.names.size();
    const std::size_t m = static_cast<std::size_t>(PyTuple_Size(args));
    for (std::size_t i = 0; i < n; ++i) slots[i] = nullptr;
    for (std::size_t i = 0; i < m && i < n; ++i) slots[i] = PyTuple_GetItem(args, static_cast<Py_ssize_t>(i));

    if (m > n) {
        std::string message = spec.full_name;
        if (spec.required == n) {
            message += " takes " + std::to_string(n);
        } else {
            message += " takes from " + std::to_string(spec.required) + " to " + std::to_string(n);
        }
        message += " positional arguments but " + std::to_string(m) + (m == 1 ? " was" : " were") +
                   " given";
        return type_error(std::move(message));
    }

    if (kwargs != nullptr) {
        Py_ssize_t position = 0;
        PyObject *key = nullptr, *value = nullptr;
        // A key that is not a str, fails to encode or matches no name leaves index at n and is
        // reported as unexpected; a key whose slot a positional already filled is reported as
        // given twice.
        while (PyDict_Next(kwargs, &position, &key, &value)) {
            std::size_t index = n;
            if (PyUnicode_Check(key)) {
                Ref bytes(PyUnicode_AsUTF8String(key));
                if (bytes) {
                    std::string_view name(PyBytes_AsString(bytes.get()),
                                          static_cast<std::size_t>(PyBytes_Size(bytes.get())));
                    for (std::size_t i = 0; i < n; ++i) {
                        if (spec.names[i] == name) {
                            index = i;
                            break;
                        }
                    }
                } else {
                    PyErr_Clear();
                }
            }
            if (index == n) {
                return type_error(spec.full_name + " got an unexpected keyword argument '" +
                                  object_str(key) + "'");
            }
            if (slots[index] != nullptr) {
                return type_error(spec.full_name + " got multiple values for argument '" +
                                  spec.names[index] + "'");
            }
            slots[index] = value;
        }
    }

    // When m covers the required count every required slot is already filled, so the scan is
    // skipped; otherwise keywords may have supplied some of them.
    if (m < spec.required) {
        std::vector<std::string> missing;
        for (std::size_t i = 0; i < spec.required; ++i) {
            if (slots[i] == nullptr) missing.push_back(spec.names[i]);
        }
        if (!missing.empty()) {
            return type_error(spec.full_name + " missing " + std::to_string(missing.size()) +
                              " required positional " +
                              (missing.size() == 1 ? "argument" : "arguments") + ": " +
                              quoted_list(missing));
        }
    }
    return true;
}

}  // namespace korval::py
