/*
 * Checks the bridge's memory helpers: array tables are allocated in the requested shape and
 * released again, and plain blocks come zeroed from the C heap. The array records live on the
 * test's stack; allocation fills them in and freeing gives back only the tables they point to.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "bridge/Manager.h"

namespace {

using namespace CalvexProperties;

TEST(MathcadArrayAllocate, ShapesColumnByColumn) {
    tagCOMPLEXARRAY record{};
    tagCOMPLEXARRAY* array = &record;
    ASSERT_TRUE(Manager::MathcadArrayAllocate(array, 2, 3, true, false));
    EXPECT_EQ(array, &record);
    EXPECT_EQ(record.rows, 2u);
    EXPECT_EQ(record.cols, 3u);
    ASSERT_NE(record.reCols, nullptr);
    EXPECT_EQ(record.imCols, nullptr);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 2; ++r) EXPECT_EQ(record.reCols[c][r], 0.0);
    // One cell is changed and all six are read again, which exposes columns that share memory or
    // swapped indices.
    record.reCols[2][1] = 7.5;  // row 1, column 2
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 2; ++r) EXPECT_EQ(record.reCols[c][r], (c == 2 && r == 1) ? 7.5 : 0.0);
    Manager::MathcadArrayFree(array);
    EXPECT_EQ(record.rows, 2u);  // the record itself is left as it was
}

// The flags are ints here, and a value other than 1 means no table: {-1, 1} yields only the
// imaginary one. Rows and columns are stored even when neither table is made.
TEST(MathcadArrayAllocate, InterfaceFormCountsOnlyOneAsTrue) {
    const struct {
        int real, imag;
        bool hasReal, hasImag;
    } cases[] = {{1, 2, true, false}, {0, 0, false, false}, {1, 1, true, true}, {-1, 1, false, true}};
    for (const auto& c : cases) {
        tagCOMPLEXARRAY record{};
        EXPECT_EQ(MathcadArrayAllocate(&record, 4, 5, c.real, c.imag), 1);
        EXPECT_EQ(record.rows, 4u);
        EXPECT_EQ(record.cols, 5u);
        EXPECT_EQ(record.reCols != nullptr, c.hasReal);
        EXPECT_EQ(record.imCols != nullptr, c.hasImag);
        tagCOMPLEXARRAY* array = &record;
        Manager::MathcadArrayFree(array);
    }
}

// Has no expectations on the tables: each allocate and free pair just has to run through when a
// dimension is 0.
TEST(MathcadArrayAllocate, EmptyShapesAreFreedToo) {
    for (auto [rows, cols] : {std::pair{0u, 0u}, std::pair{0u, 3u}, std::pair{3u, 0u}}) {
        tagCOMPLEXARRAY record{};
        tagCOMPLEXARRAY* array = &record;
        Manager::MathcadArrayAllocate(array, rows, cols, true, true);
        Manager::MathcadArrayFree(array);
    }
    tagCOMPLEXARRAY zero{};
    tagCOMPLEXARRAY* array = &zero;
    Manager::MathcadArrayFree(array);  // both tables null: nothing released
}

// Blocks are crossed over on purpose, one released with std::free and one taken from std::calloc,
// which works only if both sides use the same heap.
TEST(MathcadAllocate, GivesZeroFilledBlocksOfThePlainHeap) {
    auto* block = static_cast<unsigned char*>(Manager::MathcadAllocate(16));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], 0);
    std::free(block);  // the same heap as calloc/free
    Manager::MathcadFree(std::calloc(1, 8));
    Manager::MathcadFree(nullptr);
    EXPECT_FALSE(Manager::isUserInterrupted());
}

}  // namespace
