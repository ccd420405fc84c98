// What a worksheet line of literals costs calvex in time and in memory: a
// 3000 x 3000 matrix and a 64 MiB text, each read from a file, evaluated and
// printed by `calvex run` (in-process, output discarded), beside the path it
// replaced (bench/legacy_worksheet.cpp), in one run.
//
// Memory is the peak of the bytes allocated through operator new during the
// run, over what was allocated before it: the line read, everything made from
// it and all printing buffers. The file's own bytes are not counted.
//
// --calvex_summary=PATH also writes the table to PATH.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "bench/legacy_worksheet.h"
#include "bench/summary_main.h"
#include "cli/commands.h"
#include "cli/printer.h"
#include "tests/support/no_functions_bridge.h"

// ---- Counting every allocation ----------------------------------------------

namespace {

std::atomic<std::size_t> g_allocated{0}, g_peak{0};

void* Counted(void* block) {
    if (block == nullptr) throw std::bad_alloc();
    const std::size_t now = g_allocated += malloc_usable_size(block);
    std::size_t peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return block;
}

void Uncounted(void* block) noexcept {
    if (block == nullptr) return;
    g_allocated -= malloc_usable_size(block);
    std::free(block);
}

void* Aligned(std::size_t size, std::align_val_t alignment) {
    const auto align = static_cast<std::size_t>(alignment);
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

}  // namespace

void* operator new(std::size_t size) { return Counted(std::malloc(size == 0 ? 1 : size)); }
void* operator new[](std::size_t size) { return Counted(std::malloc(size == 0 ? 1 : size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new[](size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) { return Counted(Aligned(size, alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return Counted(Aligned(size, alignment)); }
void operator delete(void* block) noexcept { Uncounted(block); }
void operator delete[](void* block) noexcept { Uncounted(block); }
void operator delete(void* block, std::size_t) noexcept { Uncounted(block); }
void operator delete[](void* block, std::size_t) noexcept { Uncounted(block); }
void operator delete(void* block, std::align_val_t) noexcept { Uncounted(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Uncounted(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { Uncounted(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { Uncounted(block); }

namespace {

// ---- The worksheets -----------------------------------------------------------

constexpr std::size_t kSide = 3000;
constexpr std::size_t kTextBytes = std::size_t{64} << 20;

// Elements as a worksheet might have them: 0, 0.125, ..., 124.875 over again.
std::string MatrixLine() {
    std::string line = "[";
    for (std::size_t r = 0; r < kSide; ++r) {
        if (r > 0) line += "; ";
        for (std::size_t c = 0; c < kSide; ++c) {
            if (c > 0) line += ", ";
            line += cli::FormatDouble(static_cast<double>((r * kSide + c) % 1000) / 8);
        }
    }
    return line + "]";
}

std::string TextLine() {
    std::string line = "\"";
    for (std::size_t k = 0; k < kTextBytes; ++k) line += static_cast<char>('a' + k % 26);
    return line + "\"";
}

struct Worksheets {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "calvex_cli_bench";
    std::string matrix, text;
    std::size_t matrixBytes = 0;

    void Write() {
        std::filesystem::create_directories(folder);
        matrix = (folder / "matrix.calvex").string();
        text = (folder / "text.calvex").string();
        const std::string matrixLine = MatrixLine();
        matrixBytes = matrixLine.size();
        std::ofstream(matrix, std::ios::binary) << matrixLine << '\n';
        std::ofstream(text, std::ios::binary) << TextLine() << '\n';
    }
    void Remove() const { std::filesystem::remove_all(folder); }
};

Worksheets g_sheets;

// ---- Running them ---------------------------------------------------------------

// Output discarded, but its length and a hash of it kept, so that both paths
// can be seen to print the same. The hash takes eight bytes at a time, however
// the output is cut into writes: it must cost little beside the printing.
class Discard : public std::streambuf {
public:
    std::uint64_t Hash() const { return Mix(hash_, carry_ ^ filled_); }

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        std::size_t k = 0;
        const auto length = static_cast<std::size_t>(count);
        while (k < length && filled_ != 0) Add(text[k++]);
        for (; k + 8 <= length; k += 8) {
            std::uint64_t word;
            std::memcpy(&word, text + k, sizeof word);
            hash_ = Mix(hash_, word);
        }
        while (k < length) Add(text[k++]);
        return count;
    }
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) Add(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }

private:
    static std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) { return (hash ^ word) * 0x100000001B3u + 1; }
    void Add(char c) {
        carry_ |= std::uint64_t{static_cast<unsigned char>(c)} << (8 * filled_);
        if (++filled_ < 8) return;
        hash_ = Mix(hash_, carry_);
        carry_ = 0;
        filled_ = 0;
    }

    std::uint64_t hash_ = 14695981039346656037u, carry_ = 0;
    unsigned filled_ = 0;
};

std::map<std::string, std::uint64_t> g_printed;  // benchmark -> hash of its output

// Runs `sheet` through calvex (`legacy` false) or the replaced path, once per
// iteration; the counter "peak" is the most bytes held at once.
void RunSheet(benchmark::State& state, const std::string& sheet, bool legacy, const char* kind) {
    std::size_t peak = 0;
    for (auto _ : state) {
        Discard sink;
        std::ostream out(&sink);
        std::ostringstream err;
        const std::size_t before = g_allocated.load();
        g_peak = before;
        int failed = 0;
        if (legacy) {
            failed = legacy::RunWorksheet(sheet, out, err);
        } else {
            std::istringstream in;
            cli::Console console{in, out, err, false};
            calvex_test::NoFunctions bridge;  // a line of literals calls no property library
            failed = cli::RunCalvex({"run", sheet}, bridge, console);
        }
        peak = std::max(peak, g_peak.load() - before);
        if (failed != 0) {
            state.SkipWithError(("the run failed: " + err.str()).c_str());
            break;
        }
        auto [kept, added] = g_printed.emplace(kind, sink.Hash());
        if (!added && kept->second != sink.Hash()) {
            state.SkipWithError("the two paths printed different text");
            break;
        }
    }
    state.counters["peak"] = static_cast<double>(peak);
}

void MatrixRun(benchmark::State& state) { RunSheet(state, g_sheets.matrix, false, "matrix"); }
void MatrixLegacy(benchmark::State& state) { RunSheet(state, g_sheets.matrix, true, "matrix"); }
void TextRun(benchmark::State& state) { RunSheet(state, g_sheets.text, false, "text"); }
void TextLegacy(benchmark::State& state) { RunSheet(state, g_sheets.text, true, "text"); }

BENCHMARK(MatrixRun)->Unit(benchmark::kMillisecond);
BENCHMARK(MatrixLegacy)->Unit(benchmark::kMillisecond);
BENCHMARK(TextRun)->Unit(benchmark::kMillisecond);
BENCHMARK(TextLegacy)->Unit(benchmark::kMillisecond);

std::string Summary(const calvex_bench::PerCall& t) {
    auto at = [&](const std::string& name) {
        auto found = t.find(name);
        return found == t.end() ? 0.0 : found->second;
    };
    std::string out;
    auto row = [&](const std::string& label, double value, const char* unit) {
        const int decimals = value >= 100 ? 0 : value >= 10 ? 1 : 2;
        char line[200];
        std::snprintf(line, sizeof line, "| %s | %.*f%s |\n", label.c_str(), decimals, value, unit);
        out += line;
    };
    const double elements = static_cast<double>(kSide * kSide), text = static_cast<double>(kTextBytes);
    const double matrixRun = at("MatrixRun"), matrixLegacy = at("MatrixLegacy");

    out += "| `calvex run`, one line read, evaluated and printed | Time | Peak memory |\n|---|---|---|\n";
    auto both = [&](const std::string& label, const char* name) {
        char line[200];
        std::snprintf(line, sizeof line, "| %s | %.0f ms | %.0f MB |\n", label.c_str(), at(name) / 1e6,
                      at(std::string(name) + "/peak") / 1e6);
        out += line;
    };
    const std::string matrixLabel =
        "3000 x 3000 matrix literal (" + std::to_string(g_sheets.matrixBytes / 1000000) + " MB)";
    both(matrixLabel, "MatrixRun");
    both(matrixLabel + ", the replaced path", "MatrixLegacy");
    both("64 MiB text", "TextRun");
    both("64 MiB text, the replaced path", "TextLegacy");

    out += "\n| Ratio | Value |\n|---|---|\n";
    row("matrix literal: replaced path time / `run` time", matrixLegacy / matrixRun, "");
    row("matrix literal: peak bytes per element, `run`", at("MatrixRun/peak") / elements, "");
    row("matrix literal: peak bytes per element, replaced path", at("MatrixLegacy/peak") / elements, "");
    row("text: peak bytes / text bytes, `run`", at("TextRun/peak") / text, "");
    row("text: peak bytes / text bytes, replaced path", at("TextLegacy/peak") / text, "");
    row("bytes of a wchar_t in this build", static_cast<double>(sizeof(wchar_t)), "");
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        g_sheets.Write();
        const int status = calvex_bench::RunWithSummary(argc, argv, "cli_bench", Summary);
        g_sheets.Remove();
        return status;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "cli_bench: %s\n", failure.what());
        g_sheets.Remove();
        return 1;
    }
}
