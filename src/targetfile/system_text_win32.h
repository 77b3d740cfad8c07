// Windows alone: how the system's text reaches a console. The console shows
// the OEM code page and the system's text comes in the ANSI one; through
// the console's wide write it reads right in any language.
#pragma once

#include <windows.h>

#include <cstdio>

// The console's wide write, as WriteConsoleW is; a test gives its own.
using console_write = BOOL(WINAPI*)(HANDLE console, const VOID* text, DWORD length,
                                    LPDWORD written, LPVOID reserved);

// Writes `text`, `length` bytes of the system's code page, to `console`
// through `write`, after what `out` holds: what the console refuses, at
// once or part way, goes to `out` as the system's bytes after all, so that
// no part of the text is lost and none comes twice.
void print_on_console(std::FILE* out, HANDLE console, const char* text, DWORD length,
                      console_write write);
