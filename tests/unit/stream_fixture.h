// Test input as a real stream, and what the code under test left of it.
#pragma once

#include <cstdio>
#include <random>
#include <string>

// A stream that yields `text`, then its end. It is backed by a file with a
// random name of its own in the current folder, removed afterwards:
// std::tmpfile is not safe across the processes of a parallel test run on
// every platform.
struct input_stream {
    explicit input_stream(const std::string& text)
        : name("input-" + std::to_string(std::random_device{}()) + ".tmp"),
          file(std::fopen(name.c_str(), "w+b"))
    {
        if (file) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::rewind(file);
        }
    }
    ~input_stream()
    {
        if (file)
            std::fclose(file);
        std::remove(name.c_str());
    }
    input_stream(const input_stream&) = delete;
    input_stream& operator=(const input_stream&) = delete;

    std::FILE* get() const { return file; }
    explicit operator bool() const { return file != nullptr; }

    std::string name;
    std::FILE* file;
};

// Everything the stream still holds.
inline std::string rest_of(std::FILE* in)
{
    std::string rest;
    for (int c = std::getc(in); c != EOF; c = std::getc(in))
        rest += static_cast<char>(c);
    return rest;
}
