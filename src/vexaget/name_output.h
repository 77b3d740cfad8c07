// How vexaget shows a file's name. One implementation per platform, chosen
// by the build.
#pragma once

#include <cstdio>

// Prints `name` (UTF-8 where the system's names are not bytes) to `out` as
// the user's system shows it, into the stream's buffer like the rest.
void print_file_name(std::FILE* out, const char* name);
