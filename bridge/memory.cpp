// The Mathcad memory services, all on the C runtime heap (calloc/free), so
// that their blocks and plain calloc blocks can be exchanged.
#include <cstdlib>

#include "bridge/Manager.h"

namespace CalvexProperties {
namespace {

// A zero-length table or column is still a real block, so that null always
// means "not allocated".
template <class T>
T* AllocateZeroed(std::uint32_t count) {
    return static_cast<T*>(std::calloc(count == 0 ? 1 : count, sizeof(T)));
}

void FreeColumns(double** columns, std::uint32_t cols) {
    if (columns == nullptr) return;
    for (std::uint32_t c = 0; c < cols; ++c) std::free(columns[c]);
    std::free(columns);
}

double** AllocateColumns(std::uint32_t rows, std::uint32_t cols) {
    double** columns = AllocateZeroed<double*>(cols);
    if (columns == nullptr) return nullptr;
    for (std::uint32_t c = 0; c < cols; ++c) {
        columns[c] = AllocateZeroed<double>(rows);
        if (columns[c] == nullptr) {
            FreeColumns(columns, c);
            return nullptr;
        }
    }
    return columns;
}

}  // namespace

void* Manager::MathcadAllocate(std::uint32_t size) { return std::calloc(1, size); }

void Manager::MathcadFree(void* block) { std::free(block); }

// Reports false only when memory runs out; the record then holds no tables.
bool Manager::MathcadArrayAllocate(tagCOMPLEXARRAY*& array, std::uint32_t rows, std::uint32_t cols, bool allocateReal,
                                   bool allocateImag) {
    array->rows = rows;
    array->cols = cols;
    array->reCols = nullptr;
    array->imCols = nullptr;
    if (allocateReal && (array->reCols = AllocateColumns(rows, cols)) == nullptr) return false;
    if (allocateImag && (array->imCols = AllocateColumns(rows, cols)) == nullptr) {
        FreeColumns(array->reCols, cols);
        array->reCols = nullptr;
        return false;
    }
    return true;
}

void Manager::MathcadArrayFree(tagCOMPLEXARRAY*& array) {
    FreeColumns(array->reCols, array->cols);
    FreeColumns(array->imCols, array->cols);
}

bool Manager::isUserInterrupted() { return false; }

}  // namespace CalvexProperties

int MathcadArrayAllocate(CalvexProperties::tagCOMPLEXARRAY* pComplexArray, std::uint32_t rows, std::uint32_t cols,
                         int allocateReal, int allocateImag) {
    return CalvexProperties::Manager::MathcadArrayAllocate(pComplexArray, rows, cols, allocateReal == 1,
                                                           allocateImag == 1)
               ? 1
               : 0;
}
