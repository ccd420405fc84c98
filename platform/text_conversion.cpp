// UTF-8 to and from the ANSI code page, for a library that keeps its texts in
// UTF-8: built on EncodeAnsi and DecodeAnsi, so it is the same on every OS.
#include <string>
#include <string_view>

#include "host/text.h"
#include "platform/platform.h"

namespace platform {
namespace {

// Latin-1 Supplement from U+00C0 and Latin Extended-A (U+0100 to U+017F)
// without their accents, one letter each; '*' marks the few that take more.
constexpr std::string_view kLatinLetters =
    "AAAAAA*CEEEEIIIIDNOOOOOxOUUUUY**aaaaaa*ceeeeiiiidnooooo/ouuuuy*y"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi**JjKkkLlLlLlLlLlNnNnNn*NnOoOoOo**"
    "RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUu"
    "WwYyYZzZzZzs";

struct Spelling {
    char32_t c;
    std::string_view ascii;
};

constexpr Spelling kSpellings[] = {
    {0x00A0, " "},   {0x00A1, "!"},   {0x00A2, "c"},   {0x00A9, "(C)"}, {0x00AB, "<<"},  {0x00AD, "-"},
    {0x00AE, "(R)"}, {0x00B0, "deg"}, {0x00B1, "+/-"}, {0x00B2, "2"},   {0x00B3, "3"},   {0x00B5, "u"},
    {0x00B7, "."},   {0x00B9, "1"},   {0x00BB, ">>"},  {0x00BC, "1/4"}, {0x00BD, "1/2"}, {0x00BE, "3/4"},
    {0x00BF, "?"},   {0x00C6, "AE"},  {0x00DE, "Th"},  {0x00DF, "ss"},  {0x00E6, "ae"},  {0x00FE, "th"},
    {0x0132, "IJ"},  {0x0133, "ij"},  {0x0149, "'n"},  {0x0152, "OE"},  {0x0153, "oe"},  {0x2010, "-"},
    {0x2011, "-"},   {0x2012, "-"},   {0x2013, "-"},   {0x2014, "-"},   {0x2015, "-"},   {0x2018, "'"},
    {0x2019, "'"},   {0x201A, ","},   {0x201C, "\""},  {0x201D, "\""},  {0x201E, "\""},  {0x2022, "*"},
    {0x2026, "..."}, {0x2032, "'"},   {0x2033, "\""},  {0x2039, "<"},   {0x203A, ">"},   {0x20AC, "EUR"},
    {0x2122, "TM"},  {0x2192, "->"},  {0x2212, "-"},   {0x2248, "~"},   {0x2264, "<="},  {0x2265, ">="},
};

static_assert(kLatinLetters.size() == 0x180 - 0xC0);

// The nearest ASCII form of a character outside ASCII; "?" when none is near.
std::string_view NearestAscii(char32_t c) {
    for (const Spelling& s : kSpellings)
        if (s.c == c) return s.ascii;
    if (c >= 0xC0 && c < 0xC0 + kLatinLetters.size() && kLatinLetters[c - 0xC0] != '*')
        return kLatinLetters.substr(c - 0xC0, 1);
    if (c == 0x2009 || c == 0x202F) return " ";
    return "?";
}

}  // namespace

bool IsUtf8(std::string_view text) { return Host::IsAscii(text) || Host::ToUtf8(Host::FromUtf8(text)) == text; }

std::string AnsiToUtf8(std::string_view text, CodePage page) {
    if (Host::IsAscii(text)) return std::string(text);
    return Host::ToUtf8(DecodeAnsi(text, page));
}

std::string Utf8ToAnsi(std::string_view text, CodePage page) {
    if (Host::IsAscii(text)) return std::string(text);
    const std::wstring wide = Host::FromUtf8(text);
    std::string out;
    for (std::size_t i = 0; i < wide.size();) {
        auto c = static_cast<char32_t>(wide[i]);
        std::size_t units = 1;
        if constexpr (sizeof(wchar_t) == 2) {
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(wide[i + 1]) - 0xDC00);
                units = 2;
            }
        }
        const std::wstring_view one(wide.data() + i, units);
        i += units;
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        // A character the page holds reads back as itself; the page's
        // default character ("?") does not.
        std::string encoded;
        try {
            encoded = EncodeAnsi(one, page);
            if (DecodeAnsi(encoded, page) != one) encoded.clear();
        } catch (const std::exception&) {
            encoded.clear();  // not in the page: spelled in ASCII below
        }
        out += encoded.empty() ? std::string(NearestAscii(c)) : encoded;
    }
    return out;
}

}  // namespace platform
