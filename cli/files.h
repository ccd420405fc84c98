// Reading UTF-8 text files, and UTF-8 file names on every platform.
#pragma once

#include <cstddef>
#include <filesystem>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

namespace cli {

std::filesystem::path PathFromUtf8(std::string_view name);

// The longest line read whole, line end not counted: 256 MiB.
constexpr std::size_t kMaxLineBytes = std::size_t{256} << 20;

// Reads lines without their line ends, LF or CRLF, holding at most
// `maxBytes` + 1 bytes of a line. On the first line a UTF-8 byte-order mark
// is dropped.
class LineReader {
public:
    enum class Outcome {
        Line,         // `line` holds the next line
        End,          // no more lines
        TooLong,      // the line has more than maxBytes bytes
        OutOfMemory,  // the line did not fit in memory
        ReadError,    // the stream failed; nothing more can be read
    };

    LineReader(std::istream& in, std::size_t maxBytes);

    // After TooLong or OutOfMemory, `line` is empty and released, and the
    // rest of that line is still unread: SkipRest() passes it.
    Outcome Next(std::string& line);
    // Skips to the next line end, or the end of input, in bounded memory.
    // False when no line end comes within SkipBound() bytes of the line's
    // start: the input is then taken not to be text.
    bool SkipRest();

    // Whether the line that Next() gave last ended with a line end, not
    // with the end of the input.
    bool LastHadLineEnd() const { return lineEnded_; }

    std::size_t MaxBytes() const { return maxBytes_; }
    std::size_t SkipBound() const { return 4 * maxBytes_; }

private:
    enum class Piece { Part, LastOfLine, NoMore, Failed };
    Piece ReadPiece(std::size_t& length);

    std::istream& in_;
    std::size_t maxBytes_;
    bool first_ = true;
    bool restPending_ = false;
    bool lineEnded_ = true;
    std::size_t lineBytes_ = 0;  // of the line being passed over
    std::unique_ptr<char[]> piece_;
};

}  // namespace cli
