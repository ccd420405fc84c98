#include "cli/expression.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstddef>
#include <new>
#include <numbers>
#include <system_error>
#include <utility>

#include "cli/builtin_functions.h"
#include "cli/component_names.h"
#include "cli/math_functions.h"
#include "cli/printer.h"
#include "cli/values.h"
#include "host/text.h"
#include "platform/platform.h"

namespace cli {
namespace {

using Host::MathException;
using Host::TNumber;

// ---- Numbers ---------------------------------------------------------------

// A number operand: real values stay real, so that 1/0 is inf rather than a
// complex division's NaN parts.
struct Scalar {
    bool real = true;
    double re = 0.0;
    std::complex<double> z;
};

Scalar Real(double value) { return Scalar{true, value, {value, 0.0}}; }
Scalar Complex(std::complex<double> z) { return Scalar{false, 0.0, z}; }

enum class Operation { Add, Subtract, Multiply, Divide, Power };

Scalar Negate(const Scalar& a) { return a.real ? Real(-a.re) : Complex(-a.z); }

Scalar Arithmetic(Operation operation, const Scalar& a, const Scalar& b) {
    if (a.real && b.real) {
        switch (operation) {
            case Operation::Add:
                return Real(a.re + b.re);
            case Operation::Subtract:
                return Real(a.re - b.re);
            case Operation::Multiply:
                return Real(a.re * b.re);
            case Operation::Power:
                // IEEE pow: (-8)^(1/3) is nan, 0^-1 inf, 1^nan 1.
                return Real(std::pow(a.re, b.re));
            default:
                return Real(a.re / b.re);
        }
    }
    if (operation == Operation::Power) {
        // A whole real exponent takes repeated multiplication, so that
        // (1+1i)^2 is exactly 2i.
        if (b.real && b.re == std::floor(b.re) && std::fabs(b.re) <= 64) {
            std::complex<double> product = 1.0, base = a.z;
            for (auto n = static_cast<int>(std::fabs(b.re)); n > 0; n >>= 1, base *= base)
                if (n & 1) product *= base;
            return Complex(b.re < 0 ? 1.0 / product : product);
        }
        return Complex(std::pow(a.z, b.z));
    }
    // A real operand takes the mixed overloads, which leave the other part alone.
    switch (operation) {
        case Operation::Add:
            return Complex(a.real ? a.re + b.z : b.real ? a.z + b.re : a.z + b.z);
        case Operation::Subtract:
            return Complex(a.real ? a.re - b.z : b.real ? a.z - b.re : a.z - b.z);
        case Operation::Multiply:
            return Complex(a.real ? a.re * b.z : b.real ? a.z * b.re : a.z * b.z);
        default:
            return Complex(b.real ? a.z / b.re : a.z / b.z);
    }
}

TNumber ToNumber(const Scalar& value) {
    if (value.real) return TNumber(Host::TDouble(value.re));
    return TNumber(Host::TComplex(value.z.real(), value.z.imag()));
}

// An operand of the operator `op` written at `column`.
Scalar ToScalar(const TNumber& value, const wchar_t* op, std::size_t column) {
    const std::wstring needs = std::wstring(L"'") + op + L"' at column " + std::to_wstring(column) + L" needs numbers";
    switch (value.obj->Kind()) {
        case Host::EntryKind::Double: {
            const auto& number = static_cast<const Host::TDouble&>(*value.obj);
            if (!number.isText) return Real(number.D);
            throw MathException(needs + L", not a text");
        }
        case Host::EntryKind::Complex: {
            // The bridge's results are complex numbers: one without an
            // imaginary part is real, so that mc_getT(1) / 0 is inf.
            const auto& complex = static_cast<const Host::TComplex&>(*value.obj);
            if (complex.Im.ToDouble() == 0) return Real(complex.Re.ToDouble());
            return Complex({complex.Re.ToDouble(), complex.Im.ToDouble()});
        }
        case Host::EntryKind::Matrix:
            break;
    }
    throw MathException(needs + L", not a matrix");
}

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
    Caret,
    LeftParen,
    RightParen,
    LeftBracket,
    RightBracket,
    Comma,
    Semicolon,
    Assign,
    End,
};

// The source is UTF-8; a token refers to it rather than copying from it.
struct Token {
    Token() = default;
    Token(TokenKind kind_, std::size_t offset_) : kind(kind_), offset(offset_) {}
    TokenKind kind = TokenKind::End;
    std::size_t offset = 0;  // of its first byte
    double number = 0.0;
    std::string_view text;  // a name, or a text's bytes between its quotes, escapes unresolved
};

// Columns count characters as the host text has them, from 1.
std::size_t ColumnAt(std::string_view source, std::size_t offset) {
    return Host::WideLength(source.substr(0, offset)) + 1;
}

[[noreturn]] void SyntaxError(std::size_t column, const std::wstring& detail) {
    throw MathException(L"syntax error at column " + std::to_wstring(column) + L": " + detail);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }

// \" is a quote and \\ a backslash; any other backslash stays as it is, so
// that Windows paths need no doubling. Calls `piece` with each run of bytes
// between escapes and with each escaped character.
template <class Piece>
void ForEachTextPiece(std::string_view raw, Piece&& piece) {
    std::size_t start = 0;
    for (std::size_t k = 0; k + 1 < raw.size(); ++k) {
        if (raw[k] == '\\' && (raw[k + 1] == '"' || raw[k + 1] == '\\')) {
            piece(raw.substr(start, k - start));
            piece(raw.substr(k + 1, 1));
            start = k + 2;
            ++k;
        }
    }
    piece(raw.substr(start));
}

// The host text of a text token: its characters within their double quotes.
std::wstring QuotedText(std::string_view raw) {
    std::size_t length = 2;
    ForEachTextPiece(raw, [&length](std::string_view piece) { length += Host::WideLength(piece); });
    std::wstring text;
    text.reserve(length);  // exactly: a long text is the largest thing a line makes
    text += L'"';
    ForEachTextPiece(raw, [&text](std::string_view piece) { Host::AppendFromUtf8(text, piece); });
    text += L'"';
    return text;
}

// Tokens one at a time, on demand.
class Lexer {
public:
    explicit Lexer(std::string_view source) : source_(source) {}

    std::string_view Source() const { return source_; }

    Token Next() {
        SkipBlanks();
        if (pos_ == source_.size()) return Token{TokenKind::End, source_.size()};
        const std::size_t start = pos_;
        const char c = source_[pos_];
        if (IsDigit(c)) return NumberToken();
        if (IsNameStart(c)) {
            while (IsNameChar(Peek())) ++pos_;
            Token token{TokenKind::Name, start};
            token.text = source_.substr(start, pos_ - start);
            return token;
        }
        if (c == '"') return TextToken();
        if (c == ':' && Peek(1) == '=') {
            pos_ += 2;
            return Token{TokenKind::Assign, start};
        }
        static constexpr std::pair<char, TokenKind> kSingles[] = {
            {'+', TokenKind::Plus},  {'-', TokenKind::Minus},       {'*', TokenKind::Star},
            {'/', TokenKind::Slash}, {'(', TokenKind::LeftParen},   {')', TokenKind::RightParen},
            {'^', TokenKind::Caret}, {'[', TokenKind::LeftBracket}, {']', TokenKind::RightBracket},
            {',', TokenKind::Comma}, {';', TokenKind::Semicolon},
        };
        for (const auto& [symbol, kind] : kSingles) {
            if (c == symbol) {
                ++pos_;
                return Token{kind, start};
            }
        }
        Unexpected(start);
    }

    // Passes the rest of the source; raises at its first character in error.
    void ReadToEnd() {
        while (Next().kind != TokenKind::End) {
        }
    }

    // At a matrix element that is a number, or a negated one, ended by ','
    // ';' or ']': takes both, the end as `after`. Anything else, including a
    // number in error, is left where it was for Next() to read and report.
    bool PlainElement(Scalar& value, bool& negated, Token& after) {
        const std::size_t start = pos_;
        SkipBlanks();
        negated = Peek() == '-';
        if (negated) {
            ++pos_;
            SkipBlanks();
        }
        const std::size_t first = pos_;
        double number = 0.0;
        bool plain = ScanNumber() && NumberValue(first, number);
        const bool imaginary = plain && TakeImaginary();
        if (plain) {
            SkipBlanks();
            plain = Peek() == ',' || Peek() == ';' || Peek() == ']';
        }
        if (!plain) {
            pos_ = start;
            return false;
        }
        const TokenKind closing = Peek() == ','   ? TokenKind::Comma
                                  : Peek() == ';' ? TokenKind::Semicolon
                                                  : TokenKind::RightBracket;
        after = Token(closing, pos_++);
        value = imaginary ? Complex({0.0, number}) : Real(number);
        if (negated) value = Negate(value);
        return true;
    }

private:
    char Peek(std::size_t ahead = 0) const { return pos_ + ahead < source_.size() ? source_[pos_ + ahead] : '\0'; }

    [[noreturn]] void Unexpected(std::size_t at) const {
        // The one character there, however many bytes it takes.
        const std::wstring decoded = Host::FromUtf8(source_.substr(at, 4));
        const std::size_t units = decoded.size() > 1 && decoded[0] >= 0xD800 && decoded[0] <= 0xDBFF ? 2 : 1;
        SyntaxError(ColumnAt(source_, at), L"unexpected character '" + decoded.substr(0, units) + L"'");
    }

    // A number; an 'i' right after it makes the imaginary literal.
    Token NumberToken() {
        const std::size_t start = pos_;
        if (!ScanNumber()) SyntaxError(ColumnAt(source_, pos_), L"expected a digit");
        Token token{TokenKind::Number, start};
        if (!NumberValue(start, token.number))
            SyntaxError(ColumnAt(source_, start),
                        L"number out of range: " + Host::FromUtf8(source_.substr(start, pos_ - start)));
        if (TakeImaginary()) token.kind = TokenKind::Imaginary;
        if (IsNameChar(Peek())) Unexpected(pos_);
        return token;
    }

    // digits [. digits] [e [+-] digits], passed; false where a digit is
    // missing, which pos_ is then at.
    bool ScanNumber() {
        auto digits = [this] {
            const std::size_t first = pos_;
            while (IsDigit(Peek())) ++pos_;
            return pos_ > first;
        };
        if (!digits()) return false;
        if (Peek() == '.') {
            ++pos_;
            if (!digits()) return false;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++pos_;
            if (Peek() == '+' || Peek() == '-') ++pos_;
            if (!digits()) return false;
        }
        return true;
    }

    // The value of the number from `start` to pos_; false when out of range.
    bool NumberValue(std::size_t start, double& value) const {
        const char* last = source_.data() + pos_;
        auto [end, error] = std::from_chars(source_.data() + start, last, value);
        return error == std::errc() && end == last;
    }

    bool TakeImaginary() {
        if (Peek() != 'i' || IsNameChar(Peek(1))) return false;
        ++pos_;
        return true;
    }

    void SkipBlanks() {
        while (pos_ < source_.size() && (source_[pos_] == ' ' || source_[pos_] == '\t')) ++pos_;
    }

    Token TextToken() {
        Token token{TokenKind::Text, pos_};
        const std::size_t first = ++pos_;
        for (;;) {
            if (pos_ == source_.size()) SyntaxError(ColumnAt(source_, token.offset), L"text without its closing quote");
            const char c = source_[pos_++];
            if (c == '"') break;
            if (c == '\\' && (Peek() == '"' || Peek() == '\\')) ++pos_;
        }
        token.text = source_.substr(first, pos_ - 1 - first);
        return token;
    }

    std::string_view source_;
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
            return L"'" + Host::FromUtf8(token.text) + L"'";
        case TokenKind::Plus:
            return L"'+'";
        case TokenKind::Minus:
            return L"'-'";
        case TokenKind::Star:
            return L"'*'";
        case TokenKind::Slash:
            return L"'/'";
        case TokenKind::Caret:
            return L"'^'";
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

// Arithmetic over numbers alone is worked out while parsing: it cannot fail
// and calls nothing, so a matrix of such elements becomes its numbers at once
// and no element needs a node.
struct Node {
    enum class Kind { Constant, Text, Variable, Call, Negate, Add, Subtract, Multiply, Divide, Power, Matrix };
    explicit Node(Kind kind_) : kind(kind_) {}
    Kind kind;
    Scalar value;                // a constant
    std::wstring text;           // a text (quoted, as the host holds it), a variable's or a function's name
    std::vector<Node> children;  // operands, arguments, or a matrix's elements that are not constants
    std::vector<std::wstring> argumentTexts;  // a call to calvex's own function: its arguments as written
    // A matrix: every element's real and imaginary part, row by row, 0 for
    // those in `children`, whose element indexes are in `computedAt`.
    std::vector<double> parts;
    std::vector<std::size_t> computedAt;
    std::size_t rows = 0, cols = 0;
    std::size_t depth = 1;   // of the tree below and including this node, as written
    std::size_t column = 0;  // of an operator or a function's name, for the messages of its evaluation
};

// Deeper trees would only come from machine-made lines, and the evaluation
// recurses once per level: bound it well below any thread's stack.
constexpr std::size_t kMaxDepth = 256;

Operation OperationOf(Node::Kind kind) {
    switch (kind) {
        case Node::Kind::Add:
            return Operation::Add;
        case Node::Kind::Subtract:
            return Operation::Subtract;
        case Node::Kind::Multiply:
            return Operation::Multiply;
        case Node::Kind::Power:
            return Operation::Power;
        default:
            return Operation::Divide;
    }
}

// The elements of the matrix whose '[' ends at `from`: its separators at its
// own level, plus one. Only a capacity: a malformed line may count wrong.
std::size_t CountElements(std::string_view source, std::size_t from) {
    // Most bytes are digits and blanks; the loop branches only on the rare
    // ones, and counts separators without branching.
    enum : unsigned char { kPlain, kSeparator, kNesting };
    static constexpr auto kKinds = [] {
        std::array<unsigned char, 256> kinds{};
        kinds[','] = kinds[';'] = kSeparator;
        for (unsigned char c : std::string_view("\"()[]")) kinds[c] = kNesting;
        return kinds;
    }();
    std::size_t depth = 0, separators = 0;
    for (std::size_t k = from; k < source.size(); ++k) {
        const unsigned char kind = kKinds[static_cast<unsigned char>(source[k])];
        separators += depth == 0 && kind == kSeparator;
        if (kind != kNesting) continue;
        switch (source[k]) {
            case '"':
                for (++k; k < source.size() && source[k] != '"'; ++k)
                    if (source[k] == '\\' && k + 1 < source.size() && (source[k + 1] == '"' || source[k + 1] == '\\'))
                        ++k;
                break;
            case '(':
            case '[':
                ++depth;
                break;
            default:  // ')' or ']'
                if (depth == 0) return separators + 1;
                --depth;
                break;
        }
    }
    return separators + 1;
}

class Parser {
public:
    explicit Parser(std::string_view source) : lexer_(source) {}

    const Token& Peek(std::size_t ahead = 0) {
        while (ahead_ <= ahead) lookahead_[ahead_++] = lexer_.Next();
        return lookahead_[ahead];
    }
    Token Take() {
        Token token = Peek();
        std::copy(lookahead_ + 1, lookahead_ + ahead_, lookahead_);
        --ahead_;
        return token;
    }

    // expr := term (('+' | '-') term)*
    Node Expression() {
        Nesting nesting(*this);
        Node left = Term();
        while (Peek().kind == TokenKind::Plus || Peek().kind == TokenKind::Minus) {
            const Token op = Take();
            auto kind = op.kind == TokenKind::Plus ? Node::Kind::Add : Node::Kind::Subtract;
            left = Binary(kind, std::move(left), Term(), Column(op));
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
            if (++parser_.nesting_ > kMaxDepth)
                parser_.Fail(parser_.Column(parser_.Peek()), L"expression nested too deeply");
        }
        ~Nesting() { --parser_.nesting_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& parser_;
    };

    std::size_t Column(const Token& token) const { return ColumnAt(lexer_.Source(), token.offset); }

    // term := unary (('*' | '/') unary)*
    Node Term() {
        Node left = Unary();
        while (Peek().kind == TokenKind::Star || Peek().kind == TokenKind::Slash) {
            const Token op = Take();
            auto kind = op.kind == TokenKind::Star ? Node::Kind::Multiply : Node::Kind::Divide;
            left = Binary(kind, std::move(left), Unary(), Column(op));
        }
        return left;
    }

    // unary := '-' unary | power. A power binds tighter than the minus
    // before it, as in calculation programs: -2^2 is -4.
    Node Unary() {
        if (Peek().kind != TokenKind::Minus) return Power();
        Nesting nesting(*this);
        const std::size_t column = Column(Take());
        Node operand = Unary();
        if (operand.kind == Node::Kind::Constant) {
            operand.value = Negate(operand.value);
            Deepen(operand, operand.depth);
            return operand;
        }
        Node node{Node::Kind::Negate};
        node.column = column;
        Adopt(node, std::move(operand));
        return node;
    }

    // power := primary ('^' unary)?: right-associative, 2^3^2 is 2^9, and
    // the exponent may be negated, 2^-1.
    Node Power() {
        Node base = Primary();
        if (Peek().kind != TokenKind::Caret) return base;
        Nesting nesting(*this);
        const std::size_t column = Column(Take());
        return Binary(Node::Kind::Power, std::move(base), Unary(), column);
    }

    Node Primary() {
        const Token token = Take();
        switch (token.kind) {
            case TokenKind::Number:
            case TokenKind::Imaginary: {
                Node node{Node::Kind::Constant};
                node.value = token.kind == TokenKind::Number ? Real(token.number) : Complex({0.0, token.number});
                return node;
            }
            case TokenKind::Text: {
                Node node{Node::Kind::Text};
                node.text = QuotedText(token.text);
                return node;
            }
            case TokenKind::Name:
                return Peek().kind == TokenKind::LeftParen ? Call(token.text, Column(token)) : Variable(token.text);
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

    Node Variable(std::string_view name) {
        Node node{Node::Kind::Variable};
        node.text = Host::FromUtf8(name);
        return node;
    }

    Node Call(std::string_view name, std::size_t column) {
        Node node{Node::Kind::Call};
        node.column = column;
        node.text = Host::FromUtf8(name);
        const bool builtin = IsBuiltinFunction(node.text);
        auto argument = [&] {
            const std::size_t start = Peek().offset;
            Adopt(node, Expression());
            if (!builtin) return;
            std::string_view written = lexer_.Source().substr(start, Peek().offset - start);
            written.remove_suffix(written.size() - (written.find_last_not_of(" \t") + 1));
            node.argumentTexts.push_back(Host::FromUtf8(written));
        };
        Take();  // '('
        if (Peek().kind != TokenKind::RightParen) {
            argument();
            while (Peek().kind == TokenKind::Comma) {
                Take();
                argument();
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
        std::size_t count = 0;
        auto element = [&] {
            Scalar plain;
            std::size_t plainDepth = 0;
            if (count > 0 && PlainElement(plain, plainDepth)) {
                Deepen(node, plainDepth);
                node.parts.push_back(plain.real ? plain.re : plain.z.real());
                node.parts.push_back(plain.real ? 0.0 : plain.z.imag());
                ++count;
                return;
            }
            Node child = Expression();
            if (count == 0) {
                // Exactly as many parts as the matrix will have: growth would
                // hold up to three times as much on the way.
                try {
                    node.parts.reserve(2 * CountElements(lexer_.Source(), open.offset + 1));
                } catch (const std::bad_alloc&) {  // ignored: a malformed line may ask for too much
                }
            }
            Deepen(node, child.depth);
            if (child.kind == Node::Kind::Constant) {
                node.parts.push_back(child.value.real ? child.value.re : child.value.z.real());
                node.parts.push_back(child.value.real ? 0.0 : child.value.z.imag());
            } else {
                node.parts.push_back(0.0);
                node.parts.push_back(0.0);
                node.computedAt.push_back(count);
                node.children.push_back(std::move(child));
            }
            ++count;
        };
        for (;;) {
            std::size_t cols = 1;
            element();
            while (Peek().kind == TokenKind::Comma) {
                Take();
                element();
                ++cols;
            }
            ++node.rows;
            if (node.rows == 1) {
                node.cols = cols;
            } else if (cols != node.cols) {
                Fail(Column(open), L"row " + std::to_wstring(node.rows) + L" of the matrix has " +
                                       std::to_wstring(cols) + L" element(s), row 1 has " + std::to_wstring(node.cols));
            }
            if (Peek().kind != TokenKind::Semicolon) break;
            Take();
        }
        Expect(TokenKind::RightBracket);
        return node;
    }

    // A number, or a negated one, that makes a whole matrix element, taken
    // without a node or a token; false leaves it to Expression(), which also
    // reports what is nested too deeply.
    bool PlainElement(Scalar& value, std::size_t& depth) {
        if (ahead_ != 0 || nesting_ + 2 > kMaxDepth) return false;
        bool negated = false;
        if (!lexer_.PlainElement(value, negated, lookahead_[0])) return false;
        ahead_ = 1;
        depth = negated ? 2 : 1;
        return true;
    }

    Node Binary(Node::Kind kind, Node left, Node right, std::size_t column) {
        if (left.kind == Node::Kind::Constant && right.kind == Node::Kind::Constant) {
            Node node{Node::Kind::Constant};
            node.value = Arithmetic(OperationOf(kind), left.value, right.value);
            Deepen(node, left.depth);
            Deepen(node, right.depth);
            return node;
        }
        Node node{kind};
        node.column = column;
        Adopt(node, std::move(left));
        Adopt(node, std::move(right));
        return node;
    }

    // The depth a parent of a child this deep has, with the same bound
    // whether or not the child was folded.
    void Deepen(Node& parent, std::size_t childDepth) {
        parent.depth = std::max(parent.depth, childDepth + 1);
        if (parent.depth > kMaxDepth) Fail(Column(Peek()), L"expression nested too deeply");
    }

    void Adopt(Node& parent, Node child) {
        Deepen(parent, child.depth);
        parent.children.push_back(std::move(child));
    }

    void Expect(TokenKind kind) {
        if (Peek().kind != kind) Unexpected(Peek());
        Take();
    }

    [[noreturn]] void Unexpected(const Token& token) { Fail(Column(token), L"unexpected " + Describe(token)); }

    // A line's first character that is not of the language is reported
    // before anything wrong with the order of its tokens.
    [[noreturn]] void Fail(std::size_t column, const std::wstring& detail) {
        lexer_.ReadToEnd();
        SyntaxError(column, detail);
    }

    Lexer lexer_;
    Token lookahead_[3];
    std::size_t ahead_ = 0;
    std::size_t nesting_ = 0;
};

// ---- Evaluation ------------------------------------------------------------

// Runs a tree once, taking its texts and numbers rather than copying them.
class Evaluator {
public:
    Evaluator(const FunctionCall& call, const FileWriter& write, const std::map<std::wstring, TNumber>& variables,
              std::vector<std::string>& plots, int digits)
        : call_(call), write_(write), variables_(variables), plots_(plots), digits_(digits) {}

    TNumber Run(Node& node) {
        switch (node.kind) {
            case Node::Kind::Constant:
                return ToNumber(node.value);
            case Node::Kind::Text:
                return TNumber(Host::TDouble(std::move(node.text)));
            case Node::Kind::Variable:
                return Variable(node.text);
            case Node::Kind::Call:
                return Call(node);
            case Node::Kind::Negate:
                return ToNumber(Negate(ToScalar(Run(node.children[0]), L"-", node.column)));
            case Node::Kind::Add:
            case Node::Kind::Subtract:
            case Node::Kind::Multiply:
            case Node::Kind::Divide:
            case Node::Kind::Power: {
                static constexpr const wchar_t* kSymbols[] = {L"+", L"-", L"*", L"/", L"^"};
                const Operation operation = OperationOf(node.kind);
                const wchar_t* op = kSymbols[static_cast<int>(operation)];
                TNumber left = Run(node.children[0]);
                TNumber right = Run(node.children[1]);
                Scalar a = ToScalar(left, op, node.column), b = ToScalar(right, op, node.column);
                return ToNumber(Arithmetic(operation, a, b));
            }
            case Node::Kind::Matrix:
                return Matrix(node);
        }
        throw MathException(L"unknown expression");
    }

private:
    // A name that table() binds, then the session's variables, then the
    // constants, which a variable of the same name hides.
    TNumber Variable(const std::wstring& name) const {
        for (auto bound = bound_.rbegin(); bound != bound_.rend(); ++bound)
            if (bound->first == name) return bound->second;
        auto found = variables_.find(name);
        if (found != variables_.end()) return found->second;
        if (name == L"pi") return TNumber(Host::TDouble(std::numbers::pi));
        if (name == L"e") return TNumber(Host::TDouble(std::numbers::e));
        throw MathException(L"no variable " + name);
    }

    // table(NAME, FROM, TO, COUNT, ROW): ROW once for each of COUNT evenly
    // spaced values of NAME, from FROM to TO, its rows stacked.
    TNumber Table(Node& node) {
        const std::wstring function = L"table at column " + std::to_wstring(node.column) + L": ";
        if (node.children.size() != 5)
            throw MathException(function + L"needs NAME, FROM, TO, COUNT and ROW, not " +
                                std::to_wstring(node.children.size()) + L" argument(s)");
        if (node.children[0].kind != Node::Kind::Variable)
            throw MathException(function + L"NAME must be a name, such as T");
        const std::wstring& name = node.children[0].text;
        auto bound = [&](std::size_t at, const wchar_t* label) {
            const TNumber value = Run(node.children[at]);
            double number = 0;
            const bool real = RealValue(value, number);
            if (!real || !std::isfinite(number))
                throw MathException(function + label + L" must be a finite real number, not " +
                                    (real || (!IsText(value) && value.obj->Kind() != Host::EntryKind::Matrix)
                                         ? Host::FromUtf8(FormatValue(value))
                                         : KindName(value)));
            return number;
        };
        const double from = bound(1, L"FROM"), to = bound(2, L"TO"), count = bound(3, L"COUNT");
        if (count != std::floor(count) || count < 2 || count > static_cast<double>(kMostTableRows))
            throw MathException(function + L"COUNT must be a whole number from 2 to " +
                                std::to_wstring(kMostTableRows) + L", not " + Host::FromUtf8(FormatDouble(count)));
        const auto rows = static_cast<std::size_t>(count);
        std::vector<TNumber> cells;
        std::size_t width = 0;
        for (std::size_t k = 0; k < rows; ++k) {
            // The ends exactly as given; between them no error piles up.
            const double at =
                k + 1 == rows ? to : from + (to - from) * static_cast<double>(k) / static_cast<double>(rows - 1);
            const std::wstring where = L" (" + name + L" = " + Host::FromUtf8(FormatDouble(at)) + L")";
            if (++tableRows_ > kMostTableRows)
                throw MathException(function + L"the tables of one line make at most " +
                                    std::to_wstring(kMostTableRows) + L" rows in all");
            Node row = node.children[4];  // a tree is run once: each row runs a copy
            bound_.emplace_back(name, TNumber(Host::TDouble(at)));
            TNumber value = Run(row);
            bound_.pop_back();
            if (value.obj->Kind() != Host::EntryKind::Matrix) {
                if (k == 0) width = 1;
                if (width != 1)
                    throw MathException(function + L"row " + std::to_wstring(k + 1) + where +
                                        L" has 1 column, row 1 has " + std::to_wstring(width));
                cells.push_back(std::move(value));
                continue;
            }
            const auto& unit = static_cast<const Host::TMatrix&>(*value.obj).unit;
            if (unit.GetLength(0) != 1 || unit.GetLength(1) == 0)
                throw MathException(function + L"ROW must give a number or a matrix of one row; row " +
                                    std::to_wstring(k + 1) + where + L" is " + std::to_wstring(unit.GetLength(0)) +
                                    L" x " + std::to_wstring(unit.GetLength(1)));
            if (k == 0) width = unit.GetLength(1);
            if (unit.GetLength(1) != width)
                throw MathException(function + L"row " + std::to_wstring(k + 1) + where + L" has " +
                                    std::to_wstring(unit.GetLength(1)) + L" columns, row 1 has " +
                                    std::to_wstring(width));
            if (k == 0) cells.reserve(rows * width);
            for (std::size_t col = 0; col < width; ++col) cells.push_back(unit(0, col));
        }
        Host::Array2D<TNumber> values(rows, width);
        for (std::size_t k = 0; k < cells.size(); ++k) values(k / width, k % width) = std::move(cells[k]);
        return TNumber(Host::TMatrix(std::move(values)));
    }

    TNumber Call(Node& node) {
        if (node.text == L"table") return Table(node);
        std::vector<TNumber> args;
        args.reserve(node.children.size());
        for (Node& child : node.children) args.push_back(Run(child));
        if (IsMathFunction(node.text)) return CallMathFunction(node.text, args, node.column);
        if (node.text == L"comp") return ComponentCode(args, node.column, call_);
        if (IsBuiltinFunction(node.text))
            return CallBuiltinFunction(node.text, args, node.argumentTexts, write_, plots_, digits_);
        Host::Term term{node.text, static_cast<int>(args.size())};
        TNumber result;
        if (!call_ || !call_(term, args, result))
            throw MathException(L"no function " + node.text + L" with " + std::to_wstring(args.size()) +
                                L" argument(s)");
        return result;
    }

    TNumber Matrix(Node& node) {
        Host::Array2D<TNumber> values(node.rows, node.cols, std::move(node.parts));
        for (std::size_t k = 0; k < node.children.size(); ++k) {
            TNumber element = Run(node.children[k]);
            if (element.obj->Kind() == Host::EntryKind::Matrix)
                throw MathException(L"a matrix element cannot be a matrix");
            const std::size_t at = node.computedAt[k];
            values(at / node.cols, at % node.cols) = std::move(element);
        }
        return TNumber(Host::TMatrix(std::move(values)));
    }

    const FunctionCall& call_;
    const FileWriter& write_;
    const std::map<std::wstring, TNumber>& variables_;
    std::vector<std::string>& plots_;
    int digits_;
    std::vector<std::pair<std::wstring, TNumber>> bound_;  // by table(), innermost last
    std::size_t tableRows_ = 0;                            // made by the line's tables so far
};

// A ';' that ends the line, after a whole expression.
bool TakeQuietEnd(Parser& parser) {
    if (parser.Peek().kind != TokenKind::Semicolon || parser.Peek(1).kind != TokenKind::End) return false;
    parser.Take();
    return true;
}

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

void ReplaceFile(const std::wstring& path, std::string_view bytes) { platform::ReplaceFileContents(path, bytes); }

Session::Session(FunctionCall call, FileWriter write) : call_(std::move(call)), write_(std::move(write)) {}

Host::TNumber Session::Evaluate(std::string_view expression) {
    Parser parser(expression);
    Node tree = parser.Expression();
    parser.ExpectEnd();
    return Evaluator(call_, write_, variables_, plots_, digits_).Run(tree);
}

LineOutcome Session::RunLine(std::string_view line) {
    if (IsBlank(line) || line[line.find_first_not_of(" \t")] == '#') return {};
    Parser parser(line);
    if (parser.Peek().kind == TokenKind::Name && parser.Peek(1).kind == TokenKind::Assign) {
        std::wstring name = Host::FromUtf8(parser.Take().text);
        parser.Take();
        Node tree = parser.Expression();
        const bool quiet = TakeQuietEnd(parser);
        parser.ExpectEnd();
        TNumber value = Evaluator(call_, write_, variables_, plots_, digits_).Run(tree);
        variables_[name] = value;
        return {LineOutcome::Kind::Assigned, std::move(value), quiet, {}};
    }
    // A variable's name alone, as written: not "(x)".
    const bool bare = parser.Peek().kind == TokenKind::Name &&
                      (parser.Peek(1).kind == TokenKind::End ||
                       (parser.Peek(1).kind == TokenKind::Semicolon && parser.Peek(2).kind == TokenKind::End));
    Node tree = parser.Expression();
    const bool quiet = TakeQuietEnd(parser);
    parser.ExpectEnd();
    std::wstring name = bare ? tree.text : std::wstring();
    TNumber value = Evaluator(call_, write_, variables_, plots_, digits_).Run(tree);
    return {LineOutcome::Kind::Value, std::move(value), quiet, std::move(name)};
}

std::vector<std::string> Session::TakePlots() { return std::exchange(plots_, {}); }

Host::TNumber Session::Evaluate(std::wstring_view expression) { return Evaluate(Host::ToUtf8(expression)); }

LineOutcome Session::RunLine(std::wstring_view line) { return RunLine(Host::ToUtf8(line)); }

}  // namespace cli
