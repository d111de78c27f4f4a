// Text signatures and the matching of a call against them.
//
// Every callable declares its signature line once ("shift($self, dx, dy)"); the
// same parsed form gives the docstring's first line (hence __text_signature__), the
// parameter names and required count used to match a call, and the default values.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "errors.hpp"

namespace korval::py {

struct ArgumentSpec {
    std::string callable;             // Python name; "__new__" for constructors
    std::string full_name;            // "Owner.callable()" or "callable()"
    std::vector<std::string> names;   // parameters in order, without $self
    std::vector<PyObject*> defaults;  // one per parameter after the required ones
    std::size_t required = 0;
    bool has_self = false;
};

struct SignatureLine {
    std::string name;  // text before the parenthesis
    bool has_self = false;
    std::vector<std::string> names;
    std::vector<std::string> default_texts;  // literal texts of the trailing defaults
};

// Parses "name($self, a, b=1.0, c=None)". A malformed line is a fault of our own
// tables (panic).
SignatureLine parse_signature_line(std::string_view line);

// Builds the argument description of a callable (defaults made into Python objects, kept forever).
ArgumentSpec make_argument_spec(std::string_view line, const char* owner, bool constructor);

// Fills one borrowed slot per parameter from the positional tuple and the keyword
// dictionary (or null); unfilled slots stay null. Fails with the TypeError of a
// wrong count or keyword (no note).
PyResult<bool> parse_call_arguments(const ArgumentSpec& spec, PyObject* args, PyObject* kwargs,
                                    PyObject** slots);

}  // namespace korval::py
