// What the Windows platform file offers beyond platform.h, to vexaget too:
// the folders as the user sees them. A 32-bit program on 64-bit Windows
// sees System32 redirected to SysWOW64; an open made between these two
// calls sees the folder that the user's path names.
#pragma once

#include <windows.h>

struct folder_view {
    PVOID previous;
    bool turned_off;
};

// Turns the redirection off for this thread, where there is one. 32-bit
// Windows has none, and no such functions: they are looked up at run time
// and stay out of the import table.
folder_view see_real_folders();

// Turns it back on, leaving the last error code as the open left it.
void restore_folders(folder_view view);
