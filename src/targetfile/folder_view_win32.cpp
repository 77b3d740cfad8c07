#include "folder_view_win32.h"

#include <cstring>

namespace {

using disable_redirection = BOOL(WINAPI*)(PVOID* old_value);
using revert_redirection = BOOL(WINAPI*)(PVOID old_value);

template <typename function_type>
function_type kernel32_function(const char* name)
{
    const FARPROC function = GetProcAddress(GetModuleHandleA("kernel32.dll"), name);
    function_type typed = nullptr;
    static_assert(sizeof typed == sizeof function);
    std::memcpy(&typed, &function, sizeof typed);
    return typed;
}

} // namespace

folder_view see_real_folders()
{
    const auto disable = kernel32_function<disable_redirection>("Wow64DisableWow64FsRedirection");
    folder_view view{nullptr, false};
    view.turned_off = disable != nullptr
        && kernel32_function<revert_redirection>("Wow64RevertWow64FsRedirection") != nullptr
        && disable(&view.previous);
    return view;
}

void restore_folders(folder_view view)
{
    if (!view.turned_off)
        return;
    const DWORD code = GetLastError();
    kernel32_function<revert_redirection>("Wow64RevertWow64FsRedirection")(view.previous);
    SetLastError(code);
}
