// The module loader seam on Linux: dlopen and the ELF file format.

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "ModuleLibrary.h"

namespace host {

namespace {

// Fills out with the raw bytes at offset, so T must be a plain struct laid out as in the file. A
// short read gives false, and the stream stays failed for later reads too.
template <typename T>
bool ReadAt(std::ifstream& in, std::uint64_t offset, T& out)
{
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(&out), sizeof out);
    return static_cast<bool>(in);
}

}  // namespace

std::string CheckModuleFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::string("cannot open it: ") + std::strerror(errno);
    std::error_code status;
    const std::uintmax_t fileSize = std::filesystem::file_size(file, status);
    if (status) return "cannot read its size: " + status.message();

    // dlopen maps each loadable segment from the file and touches its bytes;
    // bytes past the end of the file are no memory at all, so every header
    // the loader follows is checked against the file's size here.
    Elf64_Ehdr header{};
    if (fileSize < sizeof header || !ReadAt(in, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return "not an ELF file";
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB)
        return "not a 64-bit little-endian ELF file";
    if (header.e_type != ET_DYN) return "not a shared library";
    // The offset is compared first, so that the subtraction after it cannot wrap below zero. For a
    // file of 1000 bytes with 20 headers of 56 bytes at offset 64, 1120 is more than the 936 bytes
    // left, and the file is refused.
    if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum == 0 ||
        header.e_phoff > fileSize || header.e_phnum * std::uint64_t{sizeof(Elf64_Phdr)} > fileSize - header.e_phoff)
        return "its program headers are missing or cut off (the file has " + std::to_string(fileSize) + " bytes)";
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        if (!ReadAt(in, header.e_phoff + i * std::uint64_t{sizeof segment}, segment))
            return "its program headers cannot be read";
        if (segment.p_type != PT_LOAD && segment.p_type != PT_DYNAMIC) continue;
        // Written as a subtraction because offset plus size, both taken from the file, could wrap
        // and look small. With offset 4096 and size 8192 in a file of 10000 bytes, 8192 exceeds
        // the remaining 5904, and the message names byte 12288 as the end.
        if (segment.p_offset > fileSize || segment.p_filesz > fileSize - segment.p_offset)
            return "the file is cut off: its segment " + std::to_string(i) + " ends at byte " +
                   std::to_string(segment.p_offset + segment.p_filesz) + ", the file has " + std::to_string(fileSize);
    }
    return "";
}

LibraryHandle OpenLibrary(const std::filesystem::path& file, bool keepMapped, std::string& error)
{
    // RTLD_NOW makes an unresolved function fail here and not at its first call in the middle of a
    // game. RTLD_LOCAL keeps the module's names from resolving references in libraries loaded
    // later. Opening a module that is already open returns the same handle with one more
    // reference.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | (keepMapped ? RTLD_NODELETE : 0));
    if (!handle) {
        const char* reason = dlerror();
        // A null text must not reach the string assignment, hence the fallback.
        error = reason ? reason : "unknown error";
    }
    return handle;
}

void CloseLibrary(LibraryHandle handle)
{
    if (handle) dlclose(handle);
}

void* FindExport(LibraryHandle handle, const char* name)
{
    // Clears an error left by an earlier call, so that a later dlerror does not report it as this
    // lookup's.
    dlerror();
    return dlsym(handle, name);
}

bool AddressInLibrary(const void* address, LibraryHandle handle)
{
    Dl_info info{};
    link_map* containing = nullptr;
    link_map* own = nullptr;
    // Each loaded object has one link map, so comparing the two pointers tells whether the address
    // and the handle belong to the same object.
    return address != nullptr && dladdr1(address, &info, reinterpret_cast<void**>(&containing), RTLD_DL_LINKMAP) != 0 &&
           dlinfo(handle, RTLD_DI_LINKMAP, &own) == 0 && containing == own;
}

std::string CheckExportedRecord(LibraryHandle handle, const void* symbol, std::size_t size)
{
    Dl_info info{};
    void* symbolEntry = nullptr;
    // dladdr1 can succeed with no symbol entry, when the address is in the module but matches no
    // symbol; that is refused too.
    if (!AddressInLibrary(symbol, handle) || dladdr1(symbol, &info, &symbolEntry, RTLD_DL_SYMENT) == 0 || !symbolEntry)
        return "the registration record cannot be located in the module";
    const auto* elfSymbol = static_cast<const ElfW(Sym)*>(symbolEntry);
    // Only a smaller object is refused; one larger than size still holds the whole record.
    if (ELF64_ST_TYPE(elfSymbol->st_info) != STT_OBJECT || elfSymbol->st_size < size)
        return "the registration record is not a " + std::to_string(size) + "-byte object";
    return "";
}

bool LibraryIsLoaded(const std::filesystem::path& file)
{
    // RTLD_NOLOAD gives a handle only if the module is already in the process. That handle counts
    // as a reference, so it is closed at once to leave the count as it was.
    void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

}  // namespace host
