#include "cli/files.h"

#include <algorithm>
#include <new>

namespace cli {
namespace {

constexpr std::size_t kPieceBytes = std::size_t{1} << 16;

// A line buffer this large is released after use rather than kept.
constexpr std::size_t kKeptCapacity = std::size_t{1} << 20;

void Release(std::string& line) { std::string().swap(line); }

}  // namespace

std::filesystem::path PathFromUtf8(std::string_view name) {
    // A char8_t source is read as UTF-8 on every platform, whatever the locale.
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

LineReader::LineReader(std::istream& in, std::size_t maxBytes)
    : in_(in), maxBytes_(maxBytes), piece_(new char[kPieceBytes]) {}

// One getline into the piece buffer: `length` bytes, line end not counted.
LineReader::Piece LineReader::ReadPiece(std::size_t& length) {
    length = 0;
    if (!in_.good()) return in_.eof() && !in_.bad() ? Piece::NoMore : Piece::Failed;  // never opened, say
    in_.getline(piece_.get(), static_cast<std::streamsize>(kPieceBytes));
    length = static_cast<std::size_t>(in_.gcount());
    if (in_.bad()) return Piece::Failed;
    if (in_.eof()) return length == 0 && in_.fail() ? Piece::NoMore : Piece::LastOfLine;
    if (in_.fail()) {  // the buffer filled before the line end
        in_.clear();
        return Piece::Part;
    }
    --length;  // the line end itself
    return Piece::LastOfLine;
}

LineReader::Outcome LineReader::Next(std::string& line) {
    if (line.capacity() > kKeptCapacity) Release(line);
    line.clear();
    const bool first = first_;
    bool started = false;
    for (;;) {
        std::size_t length = 0;
        const Piece piece = ReadPiece(length);
        if (piece == Piece::Failed) {
            Release(line);
            return Outcome::ReadError;
        }
        if (piece == Piece::NoMore) {
            if (!started) return Outcome::End;
            break;
        }
        started = true;
        first_ = false;
        lineBytes_ = line.size() + length;
        // One byte more than the limit may be the CR of a CRLF.
        if (lineBytes_ > maxBytes_ + 1) {
            Release(line);
            restPending_ = piece == Piece::Part;
            return Outcome::TooLong;
        }
        try {
            // Doubling, but never past the most a line may take.
            if (lineBytes_ > line.capacity())
                line.reserve(std::min(std::max(2 * line.capacity(), lineBytes_), maxBytes_ + 1));
            line.append(piece_.get(), length);
        } catch (const std::bad_alloc&) {
            Release(line);
            restPending_ = piece == Piece::Part;
            return Outcome::OutOfMemory;
        }
        if (piece == Piece::LastOfLine) break;
    }
    lineEnded_ = !in_.eof();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > maxBytes_) {
        Release(line);
        restPending_ = false;
        return Outcome::TooLong;
    }
    if (first && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    // Growth leaves up to half of a large buffer unused: give it back.
    if (line.capacity() > kKeptCapacity && line.capacity() - line.size() > line.size() / 8) {
        try {
            line.shrink_to_fit();
        } catch (const std::bad_alloc&) {  // ignored: the line stays as it is, only larger
        }
    }
    return Outcome::Line;
}

bool LineReader::SkipRest() {
    while (restPending_) {
        std::size_t length = 0;
        const Piece piece = ReadPiece(length);
        lineBytes_ += length;
        restPending_ = piece == Piece::Part;
        if (restPending_ && lineBytes_ > SkipBound()) return false;
    }
    return true;
}

}  // namespace cli
