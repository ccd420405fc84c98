#include "cli/matrix_functions.h"

#include <cmath>
#include <utility>

#include "cli/printer.h"
#include "cli/values.h"
#include "host/text.h"

namespace cli {
namespace {

using Host::MathException;
using Host::TNumber;

using Arguments = std::vector<TNumber>;
using Texts = std::vector<std::wstring>;

// Argument `at` as a matrix; a number is not taken for a 1 x 1 one, since
// slicing a number is a slip in the worksheet rather than a wish.
const Host::TMatrix& MatrixArgument(const wchar_t* function, const Arguments& args, const Texts& texts,
                                    std::size_t at) {
    if (args[at].obj->Kind() != Host::EntryKind::Matrix)
        throw MathException(std::wstring(function) + L": " + texts[at] + L" is " + KindName(args[at]) +
                            L", not a matrix");
    return static_cast<const Host::TMatrix&>(*args[at].obj);
}

std::wstring Plural(std::size_t count, const wchar_t* noun) {
    return std::to_wstring(count) + L" " + noun + (count == 1 ? L"" : L"s");
}

// What a position argument counts: "the row number" of "rows".
struct Counted {
    const wchar_t* label;
    const wchar_t* noun;
};
constexpr Counted kRow{L"the row number", L"row"}, kColumn{L"the column number", L"column"},
    kPosition{L"the position", L"element"};

// Argument `at` as a position among `count` rows, columns or elements of
// `matrix`, from 1. The range is checked on the double, so that nan, inf and
// huge values never reach the conversion to a count.
std::size_t PositionArgument(const wchar_t* function, const Arguments& args, std::size_t at, Counted counted,
                             std::size_t count, const std::wstring& matrix) {
    const wchar_t* noun = counted.noun;
    const TNumber& value = args[at];
    const std::wstring needed = std::wstring(function) + L": " + counted.label + L" must be a whole number, not ";
    if (IsText(value) || value.obj->Kind() == Host::EntryKind::Matrix) throw MathException(needed + KindName(value));
    const Host::TComplex number = value.ToComplex();
    const double position = number.Re.ToDouble();
    if (number.Im.ToDouble() != 0 || !std::isfinite(position) || position != std::floor(position))
        throw MathException(needed + Host::FromUtf8(FormatValue(value)));
    if (position < 1 || position > static_cast<double>(count)) {
        const std::wstring has =
            count == 0 ? L"no " + std::wstring(noun) + L"s" : Plural(count, noun) + L", 1 to " + std::to_wstring(count);
        throw MathException(std::wstring(function) + L": " + noun + L" " + Host::FromUtf8(FormatValue(value)) +
                            L" is out of range: " + matrix + L" has " + has);
    }
    return static_cast<std::size_t>(position) - 1;
}

void ExpectCount(const wchar_t* function, const Arguments& args, std::size_t count, const wchar_t* usage) {
    if (args.size() != count) throw MathException(std::wstring(function) + L": needs " + usage);
}

// A rows x cols matrix of the elements of `matrix` from (row, col) on,
// `step` apart in its row-by-row order: 1 for a row, its width for a column.
TNumber Slice(const Host::TMatrix& matrix, std::size_t row, std::size_t col, std::size_t step, std::size_t rows,
              std::size_t cols) {
    const auto& unit = matrix.unit;
    const std::size_t count = rows * cols, first = row * unit.GetLength(1) + col;
    if (unit.HoldsNumbers()) {
        std::vector<double> parts(2 * count);
        const double* source = unit.Interleaved();
        for (std::size_t k = 0; k < count; ++k) {
            parts[2 * k] = source[2 * (first + k * step)];
            parts[2 * k + 1] = source[2 * (first + k * step) + 1];
        }
        return TNumber(Host::TMatrix(Host::Array2D<TNumber>(rows, cols, std::move(parts))));
    }
    Host::Array2D<TNumber> values(rows, cols);
    const std::size_t width = unit.GetLength(1);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = first + k * step;
        values(k / cols, k % cols) = unit(at / width, at % width);
    }
    return TNumber(Host::TMatrix(std::move(values)));
}

TNumber Rows(const Arguments& args, const Texts& texts) {
    ExpectCount(L"rows", args, 1, L"a matrix");
    const auto& matrix = MatrixArgument(L"rows", args, texts, 0);
    return TNumber(Host::TDouble(static_cast<double>(matrix.unit.GetLength(0))));
}

TNumber Cols(const Arguments& args, const Texts& texts) {
    ExpectCount(L"cols", args, 1, L"a matrix");
    const auto& matrix = MatrixArgument(L"cols", args, texts, 0);
    return TNumber(Host::TDouble(static_cast<double>(matrix.unit.GetLength(1))));
}

TNumber Row(const Arguments& args, const Texts& texts) {
    ExpectCount(L"row", args, 2, L"a matrix and a row number");
    const auto& matrix = MatrixArgument(L"row", args, texts, 0);
    const std::size_t rows = matrix.unit.GetLength(0), cols = matrix.unit.GetLength(1);
    const std::size_t row = PositionArgument(L"row", args, 1, kRow, rows, texts[0]);
    return Slice(matrix, row, 0, 1, 1, cols);
}

TNumber Col(const Arguments& args, const Texts& texts) {
    ExpectCount(L"col", args, 2, L"a matrix and a column number");
    const auto& matrix = MatrixArgument(L"col", args, texts, 0);
    const std::size_t rows = matrix.unit.GetLength(0), cols = matrix.unit.GetLength(1);
    const std::size_t col = PositionArgument(L"col", args, 1, kColumn, cols, texts[0]);
    return Slice(matrix, 0, col, cols, rows, 1);
}

// el(M, i, j), or el(V, i) for a matrix of one row or one column.
TNumber Element(const Arguments& args, const Texts& texts) {
    if (args.size() != 2 && args.size() != 3)
        throw MathException(L"el: needs a matrix, a row number and a column number (or a vector and a position)");
    const auto& matrix = MatrixArgument(L"el", args, texts, 0);
    const std::size_t rows = matrix.unit.GetLength(0), cols = matrix.unit.GetLength(1);
    if (args.size() == 3) {
        const std::size_t row = PositionArgument(L"el", args, 1, kRow, rows, texts[0]);
        const std::size_t col = PositionArgument(L"el", args, 2, kColumn, cols, texts[0]);
        return matrix.unit(row, col);
    }
    if (rows > 1 && cols > 1)
        throw MathException(L"el: " + texts[0] + L" has " + Plural(rows, L"row") + L" and " + Plural(cols, L"column") +
                            L": give a row and a column number");
    const bool column = cols == 1 && rows > 1;
    const std::size_t at = PositionArgument(L"el", args, 1, kPosition, rows * cols, texts[0]);
    return column ? matrix.unit(at, 0) : matrix.unit(0, at);
}

// A value as the rows x cols cells it adds to a stack or an augment: a
// number or a text is one cell.
struct Block {
    std::size_t rows, cols;
    const Host::TMatrix* matrix;  // null for one cell
    const TNumber* cell;
};

Block BlockOf(const TNumber& value) {
    if (value.obj->Kind() != Host::EntryKind::Matrix) return {1, 1, nullptr, &value};
    const auto& matrix = static_cast<const Host::TMatrix&>(*value.obj);
    return {matrix.unit.GetLength(0), matrix.unit.GetLength(1), &matrix, nullptr};
}

TNumber CellOf(const Block& block, std::size_t row, std::size_t col) {
    return block.matrix == nullptr ? *block.cell : static_cast<TNumber>(block.matrix->unit(row, col));
}

// stack(A, B, ...) puts the rows of B under those of A; augment(A, B, ...)
// the columns of B right of A. Numbers and texts are 1 x 1; an empty
// matrix adds nothing.
TNumber Join(const wchar_t* function, bool byRows, const Arguments& args, const Texts& texts) {
    if (args.size() < 2) throw MathException(std::wstring(function) + L": needs two or more matrices");
    std::vector<Block> blocks;
    std::size_t shared = 0, total = 0;  // columns of a stack (rows of an augment), and the sum of the others
    std::size_t first = 0;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const Block block = BlockOf(args[k]);
        if (block.rows == 0 || block.cols == 0) continue;
        const std::size_t along = byRows ? block.cols : block.rows, across = byRows ? block.rows : block.cols;
        if (blocks.empty()) {
            shared = along;
            first = k;
        } else if (along != shared) {
            const wchar_t* noun = byRows ? L"column" : L"row";
            throw MathException(std::wstring(function) + L": " + texts[k] + L" has " + Plural(along, noun) + L", " +
                                texts[first] + L" has " + std::to_wstring(shared));
        }
        total += across;
        blocks.push_back(block);
    }
    if (blocks.empty()) return TNumber(Host::TMatrix(Host::Array2D<TNumber>(0, 0)));
    const std::size_t rows = byRows ? total : shared, cols = byRows ? shared : total;
    Host::Array2D<TNumber> values(rows, cols);
    std::size_t offset = 0;
    for (const Block& block : blocks) {
        for (std::size_t row = 0; row < block.rows; ++row)
            for (std::size_t col = 0; col < block.cols; ++col)
                values(byRows ? offset + row : row, byRows ? col : offset + col) = CellOf(block, row, col);
        offset += byRows ? block.rows : block.cols;
    }
    return TNumber(Host::TMatrix(std::move(values)));
}

TNumber Stack(const Arguments& args, const Texts& texts) { return Join(L"stack", true, args, texts); }
TNumber Augment(const Arguments& args, const Texts& texts) { return Join(L"augment", false, args, texts); }

// zeros(r, c): an r x c matrix of zeros, at most kMostZeros elements.
constexpr double kMostZeros = 1e7;

TNumber Zeros(const Arguments& args, const Texts&) {
    ExpectCount(L"zeros", args, 2, L"a number of rows and a number of columns");
    double counts[2] = {0, 0};
    const wchar_t* labels[] = {L"the number of rows", L"the number of columns"};
    for (std::size_t k = 0; k < 2; ++k) {
        const std::wstring needed = std::wstring(L"zeros: ") + labels[k] + L" must be a whole number, 0 or more, not ";
        if (!RealValue(args[k], counts[k]))
            throw MathException(needed + (IsText(args[k]) || args[k].obj->Kind() == Host::EntryKind::Matrix
                                              ? KindName(args[k])
                                              : Host::FromUtf8(FormatValue(args[k]))));
        if (!(counts[k] >= 0) || counts[k] != std::floor(counts[k]) || std::isinf(counts[k]))
            throw MathException(needed + Host::FromUtf8(FormatValue(args[k])));
    }
    if (counts[0] * counts[1] > kMostZeros)
        throw MathException(L"zeros: " + Host::FromUtf8(FormatValue(args[0])) + L" x " +
                            Host::FromUtf8(FormatValue(args[1])) + L" is more than " +
                            std::to_wstring(static_cast<long>(kMostZeros)) + L" elements");
    const auto rows = static_cast<std::size_t>(counts[0]), cols = static_cast<std::size_t>(counts[1]);
    return TNumber(Host::TMatrix(Host::Array2D<TNumber>(rows, cols)));
}

struct MatrixFunction {
    const wchar_t* name;
    TNumber (*call)(const Arguments&, const Texts&);
};

constexpr MatrixFunction kFunctions[] = {
    {L"rows", Rows},  {L"cols", Cols},   {L"row", Row},         {L"col", Col},
    {L"el", Element}, {L"stack", Stack}, {L"augment", Augment}, {L"zeros", Zeros},
};

}  // namespace

bool IsMatrixFunction(std::wstring_view name) {
    for (const auto& function : kFunctions)
        if (name == function.name) return true;
    return false;
}

TNumber CallMatrixFunction(std::wstring_view name, const std::vector<TNumber>& args,
                           const std::vector<std::wstring>& argumentTexts) {
    for (const auto& function : kFunctions)
        if (name == function.name) return function.call(args, argumentTexts);
    throw MathException(L"no function " + std::wstring(name));
}

}  // namespace cli
