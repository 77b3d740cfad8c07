#include "forms.h"

std::span<const form_printers* const> all_forms()
{
    static const form_printers* const forms[] = {&WORDS_FORM, &ANSWERS_FORM, &JSON_FORM};
    return forms;
}

void print_clock(std::FILE* out, std::uint32_t seconds)
{
    std::fprintf(out, "%02lu:%02lu:%02lu", static_cast<unsigned long>(seconds / 3600),
                 static_cast<unsigned long>(seconds / 60 % 60),
                 static_cast<unsigned long>(seconds % 60));
}

void print_block_bytes(std::FILE* out, const unsigned char (&bytes)[SETTINGS_SIZE],
                       const char* separator)
{
    for (std::size_t i = 0; i < SETTINGS_SIZE; ++i)
        std::fprintf(out, "%s%02x", i == 0 ? "" : separator, bytes[i]);
}
