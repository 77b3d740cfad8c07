// Test input as a real stream, and what the code under test left of it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using unique_file = std::unique_ptr<std::FILE, file_closer>;

// A stream that yields `text`, then its end.
inline unique_file input_stream(const std::string& text)
{
    unique_file file{std::tmpfile()};
    if (file) {
        std::fwrite(text.data(), 1, text.size(), file.get());
        std::rewind(file.get());
    }
    return file;
}

// Everything the stream still holds.
inline std::string rest_of(std::FILE* in)
{
    std::string rest;
    for (int c = std::getc(in); c != EOF; c = std::getc(in))
        rest += static_cast<char>(c);
    return rest;
}
