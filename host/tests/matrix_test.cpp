// The matrix model: numbers held densely, texts and matrices boxed, and every
// element reading back as it was stored.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "host/host.h"

namespace {

using Host::Array2D;
using Host::EntryKind;
using Host::TComplex;
using Host::TDouble;
using Host::TMatrix;
using Host::TNumber;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What an element reads back as: its kind, and its parts or its text.
struct Seen {
    EntryKind kind;
    double re, im;
    std::wstring text;
};

Seen Look(const TNumber& value) {
    switch (value.obj->Kind()) {
        case EntryKind::Double: {
            const auto& number = static_cast<const TDouble&>(*value.obj);
            return {EntryKind::Double, number.D, 0.0, number.isText ? number.Text : L""};
        }
        case EntryKind::Complex: {
            const auto& number = static_cast<const TComplex&>(*value.obj);
            return {EntryKind::Complex, number.Re.ToDouble(), number.Im.ToDouble(), L""};
        }
        case EntryKind::Matrix:
            break;
    }
    const auto& unit = static_cast<const TMatrix&>(*value.obj).unit;
    return {EntryKind::Matrix, static_cast<double>(unit.GetLength(0)), static_cast<double>(unit.GetLength(1)), L""};
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectSeen(const TNumber& value, const Seen& expected, const char* what) {
    const Seen seen = Look(value);
    EXPECT_EQ(seen.kind, expected.kind) << what;
    EXPECT_TRUE(SameBits(seen.re, expected.re)) << what << ": " << seen.re;
    EXPECT_TRUE(SameBits(seen.im, expected.im)) << what << ": " << seen.im;
    EXPECT_EQ(seen.text, expected.text) << what;
}

TNumber OneByTwo() {
    Array2D<TNumber> values(1, 2);
    values(0, 0) = TDouble(5);
    values(0, 1) = TComplex(6, 7);
    return TMatrix(std::move(values));
}

// Each element as stored, its complex value, and what it reads back as, for
// a matrix of numbers only and for one that some element boxes.
TEST(Matrix, ElementsReadBackAsStored) {
    const struct {
        TNumber stored;
        double re, im;  // ToComplex()
        Seen seen;
        const char* what;
    } cases[] = {
        {TDouble(2.5), 2.5, 0.0, {EntryKind::Double, 2.5, 0.0, L""}, "real"},
        {TDouble(-0.0), -0.0, 0.0, {EntryKind::Double, -0.0, 0.0, L""}, "negative zero"},
        {TComplex(1, 2), 1, 2, {EntryKind::Complex, 1, 2, L""}, "complex"},
        {TComplex(1, -0.0), 1, -0.0, {EntryKind::Complex, 1, -0.0, L""}, "imaginary part -0"},
        {TComplex(1, 0), 1, 0, {EntryKind::Double, 1, 0, L""}, "imaginary part +0 reads as real"},
        {TComplex(3, kNaN), 3, kNaN, {EntryKind::Complex, 3, kNaN, L""}, "NaN imaginary part"},
        {TComplex(kNaN, 0), kNaN, 0, {EntryKind::Double, kNaN, 0, L""}, "NaN real part"},
        {TNumber(), 0, 0, {EntryKind::Double, 0, 0, L""}, "the default zero"},
    };
    for (bool boxed : {false, true}) {
        Array2D<TNumber> values(2, std::size(cases));
        if (boxed) values(1, 0) = TDouble(L"\"x\"");
        for (std::size_t c = 0; c < std::size(cases); ++c) values(0, c) = cases[c].stored;
        EXPECT_EQ(values.HoldsNumbers(), !boxed);
        for (std::size_t c = 0; c < std::size(cases); ++c) {
            const auto& got = std::as_const(values)(0, c);
            const TComplex number = got.ToComplex();
            EXPECT_TRUE(SameBits(number.Re.ToDouble(), cases[c].re)) << cases[c].what;
            EXPECT_TRUE(SameBits(number.Im.ToDouble(), cases[c].im)) << cases[c].what;
            // Boxed, an element is the TNumber stored; held as a number, it is
            // made anew from its parts.
            const Seen expected = boxed ? Look(cases[c].stored) : cases[c].seen;
            ExpectSeen(got, expected, cases[c].what);
        }
        ExpectSeen(values(1, 1), {EntryKind::Double, 0, 0, L""}, "unset");
    }
}

TEST(Matrix, TextsAndMatricesBoxEveryElement) {
    Array2D<TNumber> values(2, 2);
    values(0, 0) = TComplex(1, 2);
    values(0, 1) = TDouble(L"\"text\"");
    values(1, 0) = OneByTwo();
    values(1, 1) = TDouble(4);
    EXPECT_FALSE(values.HoldsNumbers());
    ExpectSeen(values(0, 0), {EntryKind::Complex, 1, 2, L""}, "number kept");
    ExpectSeen(values(0, 1), {EntryKind::Double, 0, 0, L"\"text\""}, "text");
    ExpectSeen(values(1, 0), {EntryKind::Matrix, 1, 2, L""}, "nested matrix");
    ExpectSeen(values(1, 1), {EntryKind::Double, 4, 0, L""}, "number after boxing");
    EXPECT_THROW(values(0, 1).ToComplex(), Host::MathException);
    EXPECT_THROW(values(1, 0).ToComplex(), Host::MathException);  // not 1 x 1

    // A nested 1 x 1 matrix is a number.
    Array2D<TNumber> single(1, 1);
    single(0, 0) = TComplex(8, 9);
    values(1, 0) = TMatrix(std::move(single));
    EXPECT_EQ(values(1, 0).ToComplex().Im.ToDouble(), 9.0);
    EXPECT_EQ(values(1, 0).ToMatrix().unit.GetLength(0), 1u);
}

TEST(Matrix, CopiesAndAssignmentsTakeValues) {
    Array2D<TNumber> values(1, 3);
    values(0, 0) = TComplex(1, 1);
    values(0, 1) = values(0, 0);  // the value, not the reference
    values(0, 0) = TDouble(2);
    EXPECT_EQ(values(0, 1).ToComplex().Im.ToDouble(), 1.0);

    Array2D<TNumber> copy = values;
    copy(0, 2) = TDouble(L"\"t\"");
    EXPECT_TRUE(values.HoldsNumbers());
    EXPECT_EQ(values(0, 2).ToComplex().Re.ToDouble(), 0.0);
    ExpectSeen(copy(0, 0), {EntryKind::Double, 2, 0, L""}, "copied, then boxed");

    // Numbers given all at once: re, im of each element, row by row.
    Array2D<TNumber> given(2, 1, std::vector<double>{1, 2, 3, 4});
    EXPECT_EQ(given(1, 0).ToComplex().Im.ToDouble(), 4.0);
    EXPECT_EQ(given.Interleaved()[2], 3.0);
    EXPECT_THROW(Array2D<TNumber>(2, 2, std::vector<double>(6)), std::length_error);
}

TEST(Matrix, EmptyAndImpossibleShapes) {
    for (auto [rows, cols] : {std::pair<std::size_t, std::size_t>{0, 0}, {0, 5}, {5, 0}}) {
        const TMatrix matrix{Array2D<TNumber>(rows, cols)};
        EXPECT_EQ(matrix.unit.GetLength(0), rows);
        EXPECT_EQ(matrix.unit.GetLength(1), cols);
        EXPECT_TRUE(matrix.unit.HoldsNumbers());
        const TNumber number = matrix;
        EXPECT_THROW(number.ToComplex(), Host::MathException);
    }
    const std::size_t huge = std::numeric_limits<std::size_t>::max() / 4;
    EXPECT_THROW(Array2D<TNumber>(huge, 4), std::bad_alloc);
    EXPECT_THROW(Array2D<TNumber>(huge, huge), std::bad_alloc);
}

}  // namespace
