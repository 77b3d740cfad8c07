// One array for all the files, an object for each, in ASCII alone.
#include "failures.h"
#include "forms.h"

namespace {

// True for 0x80 to 0xBF. The null that ends a string fails it, so decode_utf8 stops at a cut
// sequence and reads nothing past the end.
bool is_continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The character that a well-formed UTF-8 sequence at `text` encodes, and
// its length in `length`; 0 in `length` where the bytes there are not one
// (a stray byte, a cut or overlong sequence, a surrogate, past U+10FFFF).
std::uint32_t decode_utf8(const unsigned char* text, int& length)
{
    const unsigned char lead = text[0];
    length = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    static constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The mask drops the lead byte's length marker: a length of 2 leaves 0x1F, 4 leaves 0x07. The
    // bytes C3 A9 give 3, then 3 << 6 | 0x29, which is 0xE9.
    std::uint32_t character = lead & (0x7FU >> length);
    for (int i = 1; i < length; ++i) {
        if (!is_continuation(text[i])) {
            length = 0;
            return 0;
        }
        character = character << 6 | (text[i] & 0x3FU);
    }
    // An overlong form falls below the smallest value its length is for: C0 80 decodes to 0, under
    // 0x80.
    if (length == 0 || character < smallest[length] || character > 0x10FFFF
        || (character >= 0xD800 && character <= 0xDFFF))
        length = 0;
    return character;
}

void print_escaped(std::FILE* out, std::uint32_t character)
{
    // Past 16 bits JSON needs a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper bits
    // 0x3D and lower ten bits 0x200 become d83d and de00.
    if (character > 0xFFFF) {
        character -= 0x10000;
        std::fprintf(out, "\\u%04lx\\u%04lx", 0xD800 + (character >> 10) * 1UL,
                     0xDC00 + (character & 0x3FF) * 1UL);
    } else {
        std::fprintf(out, "\\u%04lx", static_cast<unsigned long>(character));
    }
}

// The escapes JSON has a short form for; every other control character
// gets its \u form.
const char* short_escape(unsigned char c)
{
    switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: return nullptr;
    }
}

// Leaves the object open: the caller goes on with a comma and the next key, and writes the closing
// brace.
void print_name_field(std::FILE* out, const char* name)
{
    std::fputs("{\"file\":", out);
    print_json_string(out, name);
}

} // namespace

void print_json_string(std::FILE* out, const char* text)
{
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    std::fputc('"', out);
    while (*at != 0) {
        int length = 1;
        // A byte that starts no valid sequence goes out as a lone low surrogate, 0xFF as dcff,
        // which valid text cannot give since decode_utf8 refuses surrogates. Its length is then
        // set back to 1, as the 0 from decode_utf8 would hold the loop on the same byte.
        if (const char* escape = short_escape(*at))
            std::fputs(escape, out);
        else if (*at >= 0x20 && *at < 0x7F)
            std::fputc(*at, out);
        else if (*at < 0x80)
            print_escaped(out, *at);
        else if (const std::uint32_t character = decode_utf8(at, length); length > 0)
            print_escaped(out, character);
        else
            print_escaped(out, 0xDC00U + *at), length = 1;
        at += length;
    }
    std::fputc('"', out);
}

void print_json_settings(std::FILE* out, const listed_file& file, const settings_block& block)
{
    print_name_field(out, file.name);
    std::fprintf(out, ",\"valid\":true,\"timeframe\":%s,\"start\":\"",
                 block.timeframe_on ? "true" : "false");
    print_clock(out, block.frame_start);
    std::fprintf(out, "\",\"start_seconds\":%lu,\"end\":\"",
                 static_cast<unsigned long>(block.frame_start));
    print_clock(out, block.frame_end);
    std::fprintf(out, "\",\"end_seconds\":%lu,\"timeout\":%u}",
                 static_cast<unsigned long>(block.frame_end), static_cast<unsigned>(block.timeout));
}

void print_json_foreign(std::FILE* out, const listed_file& file,
                        const unsigned char (&bytes)[SETTINGS_SIZE])
{
    print_name_field(out, file.name);
    std::fputs(",\"valid\":false,\"block\":\"", out);
    print_block_bytes(out, bytes, "");
    std::fputs("\"}", out);
}

void print_json_failure(std::FILE* out, const listed_file& file, const block_read& failure)
{
    const failure_text& text = *failure_text_of(failure.outcome);
    print_name_field(out, file.name);
    std::fputs(",\"error\":\"", out);
    print_around_block_end(out, text.json_error);
    std::fputs("\"", out);
    if (text.has_code)
        std::fprintf(out, ",\"code\":%lu", failure.code);
    std::fputs("}", out);
}

namespace {

void print_begin(std::FILE* out)
{
    std::fputs("[", out);
}

void print_comma(std::FILE* out)
{
    std::fputs(",", out);
}

void print_end(std::FILE* out)
{
    std::fputs("]\n", out);
}

} // namespace

const form_printers JSON_FORM{"--json",           "one JSON array, with an object for each FILE",
                              false,              print_begin,
                              print_comma,        print_json_settings,
                              print_json_foreign, print_json_failure,
                              print_end};
