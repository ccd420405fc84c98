// What the fuzz targets share: how a finding is reported, and how a host
// value is read whole and described for CALVEX_FUZZ_VERBOSE.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/text.h"

namespace fuzz {

// scripts/fuzz looks for "fuzz finding: " in the log.
[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
    std::abort();
}

// With CALVEX_FUZZ_VERBOSE set, each call and its outcome are printed: for
// reading what a saved input does.
inline const bool g_verbose = std::getenv("CALVEX_FUZZ_VERBOSE") != nullptr;

// Reads every part of a bridge result, so that a malformed one shows up
// here. A matrix holds numbers and texts only.
inline void CheckValue(const Host::TNumber& value, int depth = 0) {
    if (value.obj == nullptr) Fail("a result without a value");
    switch (value.obj->Kind()) {
        case Host::EntryKind::Double:
        case Host::EntryKind::Complex:
            return;
        case Host::EntryKind::Matrix: {
            if (depth > 0) Fail("a matrix result holds a matrix");
            const auto& matrix = static_cast<const Host::TMatrix&>(*value.obj);
            for (std::size_t r = 0; r < matrix.unit.GetLength(0); ++r)
                for (std::size_t c = 0; c < matrix.unit.GetLength(1); ++c) CheckValue(matrix.unit(r, c), depth + 1);
            return;
        }
    }
    Fail("a result of unknown kind");
}

inline std::string Describe(const Host::TNumber& value) {
    if (value.obj == nullptr) return "(no value)";
    char buffer[80];
    switch (value.obj->Kind()) {
        case Host::EntryKind::Double: {
            const auto& number = static_cast<const Host::TDouble&>(*value.obj);
            if (!number.isText) {
                std::snprintf(buffer, sizeof buffer, "%.17g", number.D);
                return buffer;
            }
            std::string text = Host::ToUtf8(number.Text);
            if (text.size() > 40) text = text.substr(0, 40) + "...(" + std::to_string(number.Text.size()) + " chars)";
            return "text " + text;
        }
        case Host::EntryKind::Complex: {
            const auto& number = static_cast<const Host::TComplex&>(*value.obj);
            std::snprintf(buffer, sizeof buffer, "(%.17g, %.17g)", number.Re.ToDouble(), number.Im.ToDouble());
            return buffer;
        }
        case Host::EntryKind::Matrix: {
            const auto& matrix = static_cast<const Host::TMatrix&>(*value.obj);
            const std::size_t rows = matrix.unit.GetLength(0), cols = matrix.unit.GetLength(1);
            std::string text = std::to_string(rows) + "x" + std::to_string(cols);
            if (rows * cols == 0) return text + " matrix";
            text += " matrix [" + Describe(matrix.unit(0, 0));
            if (rows > 1) text += "; " + Describe(matrix.unit(1, 0));
            return text + (rows * cols > 2 ? "; ...]" : "]");
        }
    }
    return "?";
}

inline void PrintCall(const Host::Term& term, const std::vector<Host::TNumber>& args) {
    std::fprintf(stderr, "call %s, ArgsCount %d, %zu argument(s)\n", Host::ToUtf8(term.Text).c_str(), term.ArgsCount,
                 args.size());
    for (std::size_t i = 0; i < args.size(); ++i) std::fprintf(stderr, "  [%zu] %s\n", i, Describe(args[i]).c_str());
}

}  // namespace fuzz
