// Reads a program's version resource and manifest back the way Windows
// reads them, and checks every value: the version through the first
// Translation entry, as Explorer's Details tab shows it, and the manifest
// through an activation context, as the loader builds it before the
// program runs. Prints what it read; exits 1 at the first wrong value.
//
//     read_resources.exe EXE VERSION DESCRIPTION HOMEPAGE COPYRIGHT_YEAR

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Ends the whole run through std::exit, so callers need no error path and can use a value straight
// after checking it. The error number is the thread's last Windows error: it tells something after
// a failed call, but is only a leftover when a value merely compared unequal.
[[noreturn]] void fail(const std::string& what)
{
    std::printf("read_resources: %s (error %lu)\n", what.c_str(), GetLastError());
    std::exit(1);
}

// The message is built before the test, even when the test holds, so it must not rely on the
// failure having happened.
void expect(bool holds, const std::string& what)
{
    if (!holds)
        fail(what);
}

// Laid over the raw bytes of the Translation value, so the order and the 16-bit size of the fields
// must stay as they are.
struct translation {
    WORD language;
    WORD code_page;
};

std::vector<char> version_info(const char* exe)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(exe, &ignored);
    // A size of 0 is how the call reports failure, which includes a file without a version
    // resource.
    expect(size != 0, "no version resource");
    std::vector<char> info(size);
    expect(GetFileVersionInfoA(exe, 0, size, info.data()) != 0, "version resource unreadable");
    return info;
}

// The result points into info's own buffer, so it lasts only while that vector lives and is not
// resized. The length counts characters for string values and bytes for the others.
void* query(std::vector<char>& info, const std::string& path, UINT& length)
{
    void* value = nullptr;
    if (!VerQueryValueA(info.data(), path.c_str(), &value, &length) || value == nullptr)
        fail("no value at " + path);
    return value;
}

void check_strings(std::vector<char>& info, const std::string& program, char** expected)
{
    UINT length = 0;
    const auto* first = static_cast<const translation*>(
        query(info, "\\VarFileInfo\\Translation", length));
    expect(length >= sizeof(translation), "empty Translation");
    std::printf("translation %04x %04x\n", first->language, first->code_page);
    // 1200 is 04b0 in hexadecimal, the Unicode code page.
    expect(first->language == 0x0409 && first->code_page == 1200, "translation not 0409 04b0");
    char block[32];
    // The string table is named by language and code page as eight hex digits, here
    // \StringFileInfo\040904b0\, which takes 26 of the 32 bytes with its terminator.
    std::snprintf(block, sizeof block, "\\StringFileInfo\\%04x%04x\\", first->language,
                  first->code_page);
    const std::string version = expected[0];
    const std::pair<const char*, std::string> strings[] = {
        {"CompanyName", "the vexaset developers"},
        {"FileDescription", expected[1]},
        {"FileVersion", version},
        {"InternalName", program},
        {"LegalCopyright",
         "Copyright (c) " + std::string(expected[3]) + " the vexaset developers, MIT license"},
        {"OriginalFilename", program + ".exe"},
        {"ProductName", "vexaset"},
        {"ProductVersion", version},
        {"Comments", expected[2]},
    };
    for (const auto& [key, value] : strings) {
        const auto* text = static_cast<const char*>(query(info, block + std::string(key), length));
        std::printf("%s: %s\n", key, text);
        expect(value == text, std::string(key) + " is not " + value);
    }
}

void check_fixed_info(std::vector<char>& info, const char* version)
{
    UINT length = 0;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(query(info, "\\", length));
    expect(length >= sizeof *fixed && fixed->dwSignature == 0xFEEF04BD, "no fixed file info");
    unsigned major = 0, minor = 0, patch = 0;
    expect(std::sscanf(version, "%u.%u.%u", &major, &minor, &patch) == 3, "version not x.y.z");
    // Each half packs two 16-bit numbers: 1.2.3 gives ms 0x00010002 and ls 0x00030000, so the
    // fourth number of the file's version must be 0.
    const DWORD ms = major << 16 | minor;
    const DWORD ls = patch << 16;
    std::printf("fixed: file %lx.%lx product %lx.%lx flags %lx/%lx os %lx type %lx.%lx\n",
                fixed->dwFileVersionMS, fixed->dwFileVersionLS, fixed->dwProductVersionMS,
                fixed->dwProductVersionLS, fixed->dwFileFlags, fixed->dwFileFlagsMask,
                fixed->dwFileOS, fixed->dwFileType, fixed->dwFileSubtype);
    expect(fixed->dwFileVersionMS == ms && fixed->dwFileVersionLS == ls, "file version");
    expect(fixed->dwProductVersionMS == ms && fixed->dwProductVersionLS == ls, "product version");
    expect(fixed->dwFileFlagsMask == VS_FFI_FILEFLAGSMASK, "file flags mask");
    // Only bits that the mask declares valid count, so a debug or prerelease flag fails here.
    expect((fixed->dwFileFlags & fixed->dwFileFlagsMask) == 0, "flags: not a plain release");
    expect(fixed->dwFileOS == VOS_NT_WINDOWS32, "file OS");
    expect(fixed->dwFileType == VFT_APP && fixed->dwFileSubtype == VFT2_UNKNOWN, "file type");
}

// Writes lower-case hex in braces, the form of the wanted list in check_manifest, since the two
// are compared as plain text. The 38 characters and terminator fit the 40 bytes.
std::string guid_text(const GUID& id)
{
    char text[40];
    std::snprintf(text, sizeof text, "{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                  id.Data1, id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2],
                  id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    return text;
}

// The compatibility list: its elements are 20 bytes in older headers and
// 32 (with the highest version tested) in newer systems; the size tells.
std::set<std::string> supported_os(HANDLE context)
{
    SIZE_T size = 0;
    // This first call has no buffer and is expected to fail; it is made for the size it leaves
    // behind, so its result is not tested.
    QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, nullptr, 0,
                 &size);
    expect(size >= sizeof(DWORD), "no compatibility information");
    std::vector<unsigned char> buffer(size);
    expect(QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext,
                        buffer.data(), size, &size) != 0, "compatibility information");
    DWORD count = 0;
    std::memcpy(&count, buffer.data(), sizeof count);
    // Five elements take 8 + 32 * 5 = 168 bytes in the wide form and 4 + 20 * 5 = 104 in the
    // other. The wide list starts at 8 because its 64-bit field needs that alignment.
    const bool wide = count > 0 && size == 8 + 32 * static_cast<SIZE_T>(count);
    const SIZE_T start = wide ? 8 : 4;
    const SIZE_T stride = wide ? 32 : 20;
    // Guards the copies below, which would otherwise run past the buffer if neither layout fitted.
    expect(size >= start + stride * count, "compatibility list of an unknown shape");
    std::set<std::string> ids;
    for (DWORD i = 0; i < count; ++i) {
        GUID id{};
        DWORD type = 0;
        // Both layouts begin with the 16-byte GUID and then the type, so only start and stride
        // differ. Copying avoids relying on the alignment of the bytes.
        std::memcpy(&id, buffer.data() + start + stride * i, sizeof id);
        std::memcpy(&type, buffer.data() + start + stride * i + sizeof id, sizeof type);
        // Elements of other types are passed over. The set drops duplicates and makes the
        // manifest's order irrelevant.
        if (type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS)
            ids.insert(guid_text(id));
    }
    return ids;
}

void check_manifest(const char* exe)
{
    char path[MAX_PATH];
    expect(GetFullPathNameA(exe, MAX_PATH, path, nullptr) != 0, "full path");
    ACTCTXA request{};
    request.cbSize = sizeof request;
    // Without this flag the resource name set below would be ignored.
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path;
    // Resource 1 is the ID under which an executable carries the manifest used to start its
    // process.
    request.lpResourceName = MAKEINTRESOURCEA(1);
    const HANDLE context = CreateActCtxA(&request);
    expect(context != INVALID_HANDLE_VALUE, "the manifest gives no activation context");

    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION level{};
    SIZE_T written = 0;
    expect(QueryActCtxW(0, context, nullptr, RunlevelInformationInActivationContext, &level,
                        sizeof level, &written) != 0, "run level");
    std::printf("run level %d, UI access %lu\n", static_cast<int>(level.RunLevel), level.UiAccess);
    expect(level.RunLevel == ACTCTX_RUN_LEVEL_AS_INVOKER && level.UiAccess == 0,
           "not as invoker without UI access");

    const std::set<std::string> wanted = {
        "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Vista
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
    };
    const std::set<std::string> ids = supported_os(context);
    for (const std::string& id : ids)
        std::printf("supported OS %s\n", id.c_str());
    // Equality works both ways: a missing system fails, and so does an extra one. The IDs are
    // printed first so that the output shows which.
    expect(ids == wanted, "the supported OS list is not Vista to Windows 10/11");
    ReleaseActCtx(context);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 6)
        fail("usage: read_resources.exe EXE VERSION DESCRIPTION HOMEPAGE COPYRIGHT_YEAR");
    std::vector<char> info = version_info(argv[1]);
    const std::string exe = argv[1];
    // The program's name is the argument up to its last ".exe": "tool.exe" gives "tool". A folder
    // in the argument would stay in the name and not match InternalName, so EXE is to be given as
    // a bare file name.
    check_strings(info, exe.substr(0, exe.rfind(".exe")), argv + 2);
    check_fixed_info(info, argv[2]);
    check_manifest(argv[1]);
    std::printf("resources read back as Windows reads them\n");
    return 0;
}
