// The module loader seam on Windows: LoadLibraryExW and the PE file format.

#include <windows.h>

#include <cstdint>

#include "ModuleLibrary.h"
#include "WindowsErrors.h"

namespace host {

namespace {

HMODULE ModuleOf(LibraryHandle handle)
{
    return static_cast<HMODULE>(handle);
}

// The module that holds address, without taking a reference; null if none.
HMODULE ModuleContaining(const void* address)
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module))
        return nullptr;
    return module;
}

}  // namespace

// The Windows loader checks a file's headers and sections against its size
// itself and refuses a cut-off file with an error, so nothing is asked here.
std::string CheckModuleFile(const std::filesystem::path&)
{
    return "";
}

LibraryHandle OpenLibrary(const std::filesystem::path& file, bool keepMapped, std::string& error)
{
    // With an absolute path and LOAD_WITH_ALTERED_SEARCH_PATH, the module's
    // own folder is searched for what it needs, then the program's (a
    // relative path would leave the search order undefined).
    std::error_code status;
    std::filesystem::path absolute = std::filesystem::absolute(file, status);
    if (status) {
        error = status.message();
        return nullptr;
    }
    absolute.make_preferred();  // the loader's path rules want backslashes
    HMODULE module = LoadLibraryExW(absolute.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) {
        error = WindowsErrorText(GetLastError(), file.filename().u8string());
        return nullptr;
    }
    if (keepMapped) {
        HMODULE pinned = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                           reinterpret_cast<LPCWSTR>(module), &pinned);
    }
    return module;
}

void CloseLibrary(LibraryHandle handle)
{
    if (handle) FreeLibrary(ModuleOf(handle));
}

void* FindExport(LibraryHandle handle, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(ModuleOf(handle), name));
}

bool AddressInLibrary(const void* address, LibraryHandle handle)
{
    return address != nullptr && ModuleContaining(address) == ModuleOf(handle);
}

std::string CheckExportedRecord(LibraryHandle handle, const void* symbol, std::size_t size)
{
    if (!AddressInLibrary(symbol, handle)) return "the registration record cannot be located in the module";
    // A PE export is an address and nothing more, so the record's bytes are
    // held to the section that contains them, read from the module's mapped
    // headers (the module base is the handle).
    const auto* base = static_cast<const unsigned char*>(handle);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    const std::uintptr_t offset = static_cast<const unsigned char*>(symbol) - base;
    for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        const std::uintptr_t start = section->VirtualAddress;
        const std::uintptr_t length = section->Misc.VirtualSize;
        if (offset < start || offset >= start + length) continue;
        if (size > start + length - offset)
            return "the registration record is not a " + std::to_string(size) +
                   "-byte object: it runs past the end of its section";
        const DWORD flags = section->Characteristics;
        if (!(flags & IMAGE_SCN_MEM_READ) || (flags & (IMAGE_SCN_MEM_WRITE | IMAGE_SCN_MEM_EXECUTE)))
            return "the registration record is not a " + std::to_string(size) +
                   "-byte object in read-only, non-executable data";
        return "";
    }
    return "the registration record lies in no section of the module";
}

bool LibraryIsLoaded(const std::filesystem::path& file)
{
    std::error_code status;
    std::filesystem::path absolute = std::filesystem::absolute(file, status);
    absolute.make_preferred();  // a name with a path must use backslashes here
    HMODULE module = nullptr;
    return !status && GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, absolute.c_str(), &module) &&
           module;
}

}  // namespace host
