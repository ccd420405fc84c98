// What the array wrappers share: heap work buffers, reading argument
// matrices, and the argument checks that keep every read and write inside a
// buffer. A check fails before the export is called, naming the function,
// the argument and the limit.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "bridge/records.h"
#include "bridge/truncate.h"
#include "catalogue/array_slots.h"
#include "catalogue/wrappers.h"

namespace CalvexProperties::catalogue {

struct FreeBlock {
    void operator()(void* block) const { std::free(block); }
};

// A zero-filled block of `count` elements from the C heap.
template <class T>
class HeapBuffer {
public:
    explicit HeapBuffer(std::size_t count) : block_(static_cast<T*>(std::calloc(count, sizeof(T)))) {
        if (!block_) throw WrapperFailure("insufficient memory");
    }
    T* get() const { return block_.get(); }
    T& operator[](std::size_t i) const { return block_.get()[i]; }

private:
    std::unique_ptr<T, FreeBlock> block_;
};

// Element (row r, column c) of an argument matrix's real part.
inline double RealAt(const tagCOMPLEXARRAY* matrix, std::uint32_t r, std::uint32_t c) { return matrix->reCols[c][r]; }

inline int TruncatedAt(const tagCOMPLEXARRAY* matrix, std::uint32_t r, std::uint32_t c) {
    return TruncateToInt32(RealAt(matrix, r, c));
}

[[noreturn]] inline void Refuse(const char* function, const std::string& text) {
    throw WrapperFailure(std::string(function) + ": " + text);
}

inline void RequireInRange(const char* function, const char* argument, long long value, long long lowest,
                           long long highest) {
    if (value < lowest || value > highest)
        Refuse(function, std::string(argument) + " = " + std::to_string(value) + " is out of range (" +
                             std::to_string(lowest) + " to " + std::to_string(highest) + ")");
}

inline void RequireAtMost(const char* function, const char* argument, long long value, long long highest,
                          const std::string& limitName = {}) {
    if (value > highest)
        Refuse(function, std::string(argument) + " = " + std::to_string(value) + " is out of range (at most " +
                             (limitName.empty() ? "" : limitName + " = ") + std::to_string(highest) + ")");
}

// An argument matrix must hold the rows and columns the counts say are read.
inline void RequireShape(const char* function, const char* argument, const tagCOMPLEXARRAY* matrix,
                         long long rowsNeeded, long long colsNeeded) {
    if (rowsNeeded <= 0 || colsNeeded <= 0) return;  // nothing is read
    if (matrix->rows < rowsNeeded || matrix->cols < colsNeeded || matrix->reCols == nullptr)
        Refuse(function, std::string(argument) + " is " + std::to_string(matrix->rows) + " x " +
                             std::to_string(matrix->cols) + ", at least " + std::to_string(rowsNeeded) + " x " +
                             std::to_string(colsNeeded) + " is needed");
}

}  // namespace CalvexProperties::catalogue
