#include "bench/legacy_worksheet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstddef>
#include <fstream>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/files.h"
#include "host/host.h"
#include "host/text.h"

namespace legacy {
namespace {

using Host::MathException;
using Host::TNumber;

// ---- Tokens ----------------------------------------------------------------

enum class TokenKind {
    Number,
    Imaginary,
    Text,
    Name,
    Plus,
    Minus,
    Star,
    Slash,
    LeftParen,
    RightParen,
    LeftBracket,
    RightBracket,
    Comma,
    Semicolon,
    Assign,
    End,
};

struct Token {
    Token(TokenKind kind_, std::size_t column_) : kind(kind_), column(column_) {}
    TokenKind kind;
    std::size_t column;  // 1-based, where the token starts
    double number = 0.0;
    std::wstring text;  // a name, or a text's characters without quotes
};

[[noreturn]] void SyntaxError(std::size_t column, const std::wstring& detail) {
    throw MathException(L"syntax error at column " + std::to_wstring(column) + L": " + detail);
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsNameStart(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_'; }
bool IsNameChar(wchar_t c) { return IsNameStart(c) || IsDigit(c); }

class Lexer {
public:
    explicit Lexer(std::wstring_view source) : source_(source) {}

    std::vector<Token> Run() {
        std::vector<Token> tokens;
        for (;;) {
            while (pos_ < source_.size() && (source_[pos_] == L' ' || source_[pos_] == L'\t')) ++pos_;
            if (pos_ == source_.size()) break;
            tokens.push_back(Next());
        }
        tokens.push_back(Token{TokenKind::End, source_.size() + 1});
        return tokens;
    }

private:
    wchar_t Peek(std::size_t ahead = 0) const { return pos_ + ahead < source_.size() ? source_[pos_ + ahead] : L'\0'; }

    Token Next() {
        const std::size_t column = pos_ + 1;
        const wchar_t c = source_[pos_];
        if (IsDigit(c)) return NumberToken();
        if (IsNameStart(c)) {
            std::size_t start = pos_;
            while (IsNameChar(Peek())) ++pos_;
            Token token{TokenKind::Name, column};
            token.text = std::wstring(source_.substr(start, pos_ - start));
            return token;
        }
        if (c == L'"') return TextToken();
        if (c == L':' && Peek(1) == L'=') {
            pos_ += 2;
            return Token{TokenKind::Assign, column};
        }
        static constexpr std::pair<wchar_t, TokenKind> kSingles[] = {
            {L'+', TokenKind::Plus},        {L'-', TokenKind::Minus},        {L'*', TokenKind::Star},
            {L'/', TokenKind::Slash},       {L'(', TokenKind::LeftParen},    {L')', TokenKind::RightParen},
            {L'[', TokenKind::LeftBracket}, {L']', TokenKind::RightBracket}, {L',', TokenKind::Comma},
            {L';', TokenKind::Semicolon},
        };
        for (const auto& [symbol, kind] : kSingles) {
            if (c == symbol) {
                ++pos_;
                return Token{kind, column};
            }
        }
        SyntaxError(column, L"unexpected character '" + std::wstring(1, c) + L"'");
    }

    // digits [. digits] [e [+-] digits], and an 'i' right after it makes the
    // imaginary literal.
    Token NumberToken() {
        const std::size_t start = pos_;
        auto digits = [&] {
            if (!IsDigit(Peek())) SyntaxError(pos_ + 1, L"expected a digit");
            while (IsDigit(Peek())) ++pos_;
        };
        digits();
        if (Peek() == L'.') {
            ++pos_;
            digits();
        }
        if (Peek() == L'e' || Peek() == L'E') {
            ++pos_;
            if (Peek() == L'+' || Peek() == L'-') ++pos_;
            digits();
        }
        std::string ascii;
        for (std::size_t k = start; k < pos_; ++k) ascii += static_cast<char>(source_[k]);

        Token token{TokenKind::Number, start + 1};
        auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), token.number);
        if (error != std::errc() || end != ascii.data() + ascii.size())
            SyntaxError(start + 1, L"number out of range: " + std::wstring(source_.substr(start, pos_ - start)));
        if (Peek() == L'i' && !IsNameChar(Peek(1))) {
            ++pos_;
            token.kind = TokenKind::Imaginary;
        }
        if (IsNameChar(Peek())) SyntaxError(pos_ + 1, L"unexpected character '" + std::wstring(1, Peek()) + L"'");
        return token;
    }

    // \" is a quote and \\ a backslash; any other backslash stays as it is, so
    // that Windows paths need no doubling.
    Token TextToken() {
        Token token{TokenKind::Text, pos_ + 1};
        ++pos_;
        for (;;) {
            if (pos_ == source_.size()) SyntaxError(token.column, L"text without its closing quote");
            wchar_t c = source_[pos_++];
            if (c == L'"') return token;
            if (c == L'\\' && (Peek() == L'"' || Peek() == L'\\')) c = source_[pos_++];
            token.text += c;
        }
    }

    std::wstring_view source_;
    std::size_t pos_ = 0;
};

std::wstring Describe(const Token& token) {
    switch (token.kind) {
        case TokenKind::Number:
        case TokenKind::Imaginary:
            return L"number";
        case TokenKind::Text:
            return L"text";
        case TokenKind::Name:
            return L"'" + token.text + L"'";
        case TokenKind::Plus:
            return L"'+'";
        case TokenKind::Minus:
            return L"'-'";
        case TokenKind::Star:
            return L"'*'";
        case TokenKind::Slash:
            return L"'/'";
        case TokenKind::LeftParen:
            return L"'('";
        case TokenKind::RightParen:
            return L"')'";
        case TokenKind::LeftBracket:
            return L"'['";
        case TokenKind::RightBracket:
            return L"']'";
        case TokenKind::Comma:
            return L"','";
        case TokenKind::Semicolon:
            return L"';'";
        case TokenKind::Assign:
            return L"':='";
        case TokenKind::End:
            return L"end of line";
    }
    return L"?";
}

// ---- Syntax tree -----------------------------------------------------------

struct Node {
    enum class Kind { Number, Imaginary, Text, Variable, Call, Negate, Add, Subtract, Multiply, Divide, Matrix };
    explicit Node(Kind kind_) : kind(kind_) {}
    Kind kind;
    double number = 0.0;
    std::wstring text;           // a text's characters, a variable's or a function's name
    std::vector<Node> children;  // operands, arguments, or matrix elements row by row
    std::size_t rows = 0, cols = 0;
    std::size_t depth = 1;  // of the tree below and including this node
};

// Deeper trees would only come from machine-made lines, and the evaluation
// recurses once per level: bound it well below any thread's stack.
constexpr std::size_t kMaxDepth = 256;

class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    const Token& Peek(std::size_t ahead = 0) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
    const Token& Take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }

    // expr := term (('+' | '-') term)*
    Node Expression() {
        Nesting nesting(*this);
        Node left = Term();
        while (Peek().kind == TokenKind::Plus || Peek().kind == TokenKind::Minus) {
            auto kind = Take().kind == TokenKind::Plus ? Node::Kind::Add : Node::Kind::Subtract;
            left = Binary(kind, std::move(left), Term());
        }
        return left;
    }

    void ExpectEnd() {
        if (Peek().kind != TokenKind::End) Unexpected(Peek());
    }

private:
    // Bounds the parser's own recursion, before any tree is deep.
    class Nesting {
    public:
        explicit Nesting(Parser& parser) : parser_(parser) {
            if (++parser_.nesting_ > kMaxDepth) SyntaxError(parser_.Peek().column, L"expression nested too deeply");
        }
        ~Nesting() { --parser_.nesting_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& parser_;
    };

    // term := unary (('*' | '/') unary)*
    Node Term() {
        Node left = Unary();
        while (Peek().kind == TokenKind::Star || Peek().kind == TokenKind::Slash) {
            auto kind = Take().kind == TokenKind::Star ? Node::Kind::Multiply : Node::Kind::Divide;
            left = Binary(kind, std::move(left), Unary());
        }
        return left;
    }

    // unary := '-' unary | primary
    Node Unary() {
        if (Peek().kind != TokenKind::Minus) return Primary();
        Nesting nesting(*this);
        Take();
        Node node{Node::Kind::Negate};
        Adopt(node, Unary());
        return node;
    }

    Node Primary() {
        const Token& token = Take();
        switch (token.kind) {
            case TokenKind::Number:
            case TokenKind::Imaginary: {
                Node node{token.kind == TokenKind::Number ? Node::Kind::Number : Node::Kind::Imaginary};
                node.number = token.number;
                return node;
            }
            case TokenKind::Text: {
                Node node{Node::Kind::Text};
                node.text = token.text;
                return node;
            }
            case TokenKind::Name:
                return Peek().kind == TokenKind::LeftParen ? Call(token.text) : Variable(token.text);
            case TokenKind::LeftParen: {
                Node inner = Expression();
                Expect(TokenKind::RightParen);
                return inner;
            }
            case TokenKind::LeftBracket:
                return Matrix(token);
            default:
                Unexpected(token);
        }
    }

    Node Variable(const std::wstring& name) {
        Node node{Node::Kind::Variable};
        node.text = name;
        return node;
    }

    Node Call(const std::wstring& name) {
        Node node{Node::Kind::Call};
        node.text = name;
        Take();  // '('
        if (Peek().kind != TokenKind::RightParen) {
            Adopt(node, Expression());
            while (Peek().kind == TokenKind::Comma) {
                Take();
                Adopt(node, Expression());
            }
        }
        Expect(TokenKind::RightParen);
        return node;
    }

    // '[' ']' or '[' row (';' row)* ']' with row := expr (',' expr)*
    Node Matrix(const Token& open) {
        Node node{Node::Kind::Matrix};
        if (Peek().kind == TokenKind::RightBracket) {
            Take();
            return node;
        }
        for (;;) {
            std::size_t cols = 1;
            Adopt(node, Expression());
            while (Peek().kind == TokenKind::Comma) {
                Take();
                Adopt(node, Expression());
                ++cols;
            }
            ++node.rows;
            if (node.rows == 1) {
                node.cols = cols;
            } else if (cols != node.cols) {
                SyntaxError(open.column, L"row " + std::to_wstring(node.rows) + L" of the matrix has " +
                                             std::to_wstring(cols) + L" element(s), row 1 has " +
                                             std::to_wstring(node.cols));
            }
            if (Peek().kind != TokenKind::Semicolon) break;
            Take();
        }
        Expect(TokenKind::RightBracket);
        return node;
    }

    Node Binary(Node::Kind kind, Node left, Node right) {
        Node node{kind};
        Adopt(node, std::move(left));
        Adopt(node, std::move(right));
        return node;
    }

    void Adopt(Node& parent, Node child) {
        parent.depth = std::max(parent.depth, child.depth + 1);
        if (parent.depth > kMaxDepth) SyntaxError(Peek().column, L"expression nested too deeply");
        parent.children.push_back(std::move(child));
    }

    void Expect(TokenKind kind) {
        if (Peek().kind != kind) Unexpected(Peek());
        Take();
    }

    [[noreturn]] static void Unexpected(const Token& token) {
        SyntaxError(token.column, L"unexpected " + Describe(token));
    }

    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    std::size_t nesting_ = 0;
};

// ---- Evaluation ------------------------------------------------------------

// A matrix as the host model held it: a vector of boxed elements.
class BoxedMatrix final : public Host::BaseEntry {
public:
    BoxedMatrix(std::size_t rows_, std::size_t cols_) : rows(rows_), cols(cols_), items(rows_ * cols_) {}
    Host::EntryKind Kind() const override { return Host::EntryKind::Matrix; }
    std::size_t rows, cols;
    std::vector<TNumber> items;
};

struct Scalar {
    bool real;
    double re;
    std::complex<double> z;
};

Scalar ToScalar(const TNumber& value, const wchar_t* op) {
    switch (value.obj->Kind()) {
        case Host::EntryKind::Double: {
            const auto& number = static_cast<const Host::TDouble&>(*value.obj);
            if (!number.isText) return Scalar{true, number.D, {number.D, 0.0}};
            throw MathException(std::wstring(L"'") + op + L"' needs numbers, not a text");
        }
        case Host::EntryKind::Complex: {
            const auto& complex = static_cast<const Host::TComplex&>(*value.obj);
            return Scalar{false, 0.0, {complex.Re.ToDouble(), complex.Im.ToDouble()}};
        }
        case Host::EntryKind::Matrix:
            break;
    }
    throw MathException(std::wstring(L"'") + op + L"' needs numbers, not a matrix");
}

TNumber FromComplex(std::complex<double> z) { return TNumber(Host::TComplex(z.real(), z.imag())); }

TNumber Arithmetic(Node::Kind kind, const TNumber& left, const TNumber& right) {
    static constexpr const wchar_t* kSymbols[] = {L"+", L"-", L"*", L"/"};
    const wchar_t* op = kSymbols[static_cast<int>(kind) - static_cast<int>(Node::Kind::Add)];
    Scalar a = ToScalar(left, op), b = ToScalar(right, op);
    if (a.real && b.real) {
        switch (kind) {
            case Node::Kind::Add:
                return TNumber(Host::TDouble(a.re + b.re));
            case Node::Kind::Subtract:
                return TNumber(Host::TDouble(a.re - b.re));
            case Node::Kind::Multiply:
                return TNumber(Host::TDouble(a.re * b.re));
            default:
                return TNumber(Host::TDouble(a.re / b.re));
        }
    }
    switch (kind) {
        case Node::Kind::Add:
            return FromComplex(a.real ? a.re + b.z : b.real ? a.z + b.re : a.z + b.z);
        case Node::Kind::Subtract:
            return FromComplex(a.real ? a.re - b.z : b.real ? a.z - b.re : a.z - b.z);
        case Node::Kind::Multiply:
            return FromComplex(a.real ? a.re * b.z : b.real ? a.z * b.re : a.z * b.z);
        default:
            return FromComplex(b.real ? a.z / b.re : a.z / b.z);
    }
}

// Variables and calls are not part of the measured path.
TNumber Run(const Node& node) {
    switch (node.kind) {
        case Node::Kind::Number:
            return TNumber(Host::TDouble(node.number));
        case Node::Kind::Imaginary:
            return TNumber(Host::TComplex(0.0, node.number));
        case Node::Kind::Text:
            return TNumber(Host::TDouble(L"\"" + node.text + L"\""));
        case Node::Kind::Negate: {
            Scalar a = ToScalar(Run(node.children[0]), L"-");
            return a.real ? TNumber(Host::TDouble(-a.re)) : FromComplex(-a.z);
        }
        case Node::Kind::Add:
        case Node::Kind::Subtract:
        case Node::Kind::Multiply:
        case Node::Kind::Divide: {
            TNumber left = Run(node.children[0]);
            return Arithmetic(node.kind, left, Run(node.children[1]));
        }
        case Node::Kind::Matrix: {
            auto values = std::make_shared<BoxedMatrix>(node.rows, node.cols);
            for (std::size_t row = 0; row < node.rows; ++row) {
                for (std::size_t col = 0; col < node.cols; ++col) {
                    TNumber element = Run(node.children[row * node.cols + col]);
                    if (element.obj->Kind() == Host::EntryKind::Matrix)
                        throw MathException(L"a matrix element cannot be a matrix");
                    values->items[row * node.cols + col] = std::move(element);
                }
            }
            TNumber matrix;
            matrix.obj = std::move(values);
            return matrix;
        }
        default:
            throw MathException(L"not in the measured path");
    }
}

// ---- Printing --------------------------------------------------------------

std::string FormatDouble(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)error;
    return std::string(buffer, end);
}

std::string FormatValue(const TNumber& value) {
    switch (value.obj->Kind()) {
        case Host::EntryKind::Double: {
            const auto& number = static_cast<const Host::TDouble&>(*value.obj);
            return number.isText ? Host::ToUtf8(number.Text) : FormatDouble(number.D);
        }
        case Host::EntryKind::Complex: {
            const auto& complex = static_cast<const Host::TComplex&>(*value.obj);
            const double re = complex.Re.ToDouble(), im = complex.Im.ToDouble();
            std::string text = FormatDouble(re);
            if (im == 0) return text;
            if (im < 0) return text + "-" + FormatDouble(-im) + "i";
            return text + "+" + FormatDouble(im) + "i";
        }
        case Host::EntryKind::Matrix: {
            const auto& matrix = static_cast<const BoxedMatrix&>(*value.obj);
            if (matrix.rows == 0 || matrix.cols == 0) return "[]";
            std::string text = "[";
            for (std::size_t row = 0; row < matrix.rows; ++row) {
                if (row > 0) text += "; ";
                for (std::size_t col = 0; col < matrix.cols; ++col) {
                    if (col > 0) text += ", ";
                    text += FormatValue(matrix.items[row * matrix.cols + col]);
                }
            }
            return text + "]";
        }
    }
    return "?";
}

bool IsBlank(std::wstring_view line) { return line.find_first_not_of(L" \t") == std::wstring_view::npos; }

bool ReadLine(std::istream& in, std::string& line, bool first) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (first && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    return true;
}

}  // namespace

int RunWorksheet(const std::string& path, std::ostream& out, std::ostream& err) {
    std::ifstream in(cli::PathFromUtf8(path), std::ios::binary);
    int failures = 0;
    std::string line;
    for (std::size_t number = 1; ReadLine(in, line, number == 1); ++number) {
        try {
            const std::wstring text = Host::FromUtf8(line);
            if (IsBlank(text) || text[text.find_first_not_of(L" \t")] == L'#') continue;
            Parser parser(Lexer(text).Run());
            Node tree = parser.Expression();
            parser.ExpectEnd();
            out << FormatValue(Run(tree)) << '\n';
        } catch (const MathException& failure) {
            err << path << ':' << number << ": error: " << Host::ToUtf8(failure.Message()) << '\n';
            ++failures;
        }
    }
    return failures;
}

}  // namespace legacy
