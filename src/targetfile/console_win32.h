// Windows alone: the handle beneath a C stream, and how text reaches the
// user, for both programs. A console shows the OEM code page while the
// system's text comes in the ANSI one and vexaget's names in UTF-8:
// through the console's wide write every one reads right, in any
// language. Anywhere else text goes as the bytes of the system's code
// page, as Windows programs write text.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdio>

// The console's wide write, as WriteConsoleW is; a test gives its own.
using console_write = BOOL(WINAPI*)(HANDLE console, const VOID* text, DWORD length,
                                    LPDWORD written, LPVOID reserved);

// The Windows handle beneath a C stream, as the C runtime took it.
HANDLE handle_of(std::FILE* stream);

// The console that `stream` shows on; nullptr where it goes to a file, a
// pipe or nowhere.
HANDLE console_of(std::FILE* stream);

// `length` bytes of `text` in code page `page` as wide characters, with a
// NUL after them, in memory the caller frees with LocalFree; `wide_length`
// gets their count. nullptr when they cannot be converted.
wchar_t* wide_of(UINT page, const char* text, std::size_t length, int& wide_length);

// `length` wide characters in code page `page`, likewise.
char* bytes_of(UINT page, const wchar_t* wide, std::size_t length, int& byte_length);

// Writes `length` wide characters to `console` through `write`, after what
// `out` holds: what the console refuses, at once or part way, goes to
// `out` as the system's bytes after all, so that no part of the text is
// lost and none comes twice.
void print_on_console(std::FILE* out, HANDLE console, const wchar_t* wide, int length,
                      console_write write = WriteConsoleW);

// `length` bytes of `text` in code page `page` to `out`: on a console
// through its wide write, elsewhere as the system's bytes, in the stream's
// buffer like the rest.
void print_text(std::FILE* out, UINT page, const char* text, std::size_t length);
