/*
 * Turns the record a loaded module exports as "exports" into a ModuleRegistrationInfo, checking
 * each part before using it. The symbol's own ELF entry must first show a data object of
 * sufficient size; then come the API level, four texts and two function pointers. The first check
 * that fails sets the error and ends the read with no result. Pointers in the record must lead
 * into the same image that holds the record. The texts are copied out, while the two function
 * pointers still refer to the module's code.
 */
#include "ModuleRegistrationReader.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstring>

namespace host {

namespace {

// The limit counts the terminator: a text of 4095 characters passes, one of 4096 is refused.
constexpr std::size_t kMaxTextLength = 4096;

// Copies bytes instead of casting the pointer, so an offset needs no alignment for T. T must be
// trivially copyable.
template <typename T>
T ReadField(const unsigned char* record, std::size_t offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// Whether address lies in the module's own mapped image.
bool InsideModule(const void* address, const void* moduleBase)
{
    // dladdr finds the loaded image around an address, and its load base identifies that image.
    // Null and addresses outside every image fail too.
    Dl_info info{};
    return address != nullptr && dladdr(address, &info) != 0 && info.dli_fbase == moduleBase;
}

bool ReadText(const unsigned char* record, std::size_t offset, const void* moduleBase, const char* field,
              std::string& out, std::string& error)
{
    const char* text = ReadField<const char*>(record, offset);
    if (!InsideModule(text, moduleBase)) {
        error = std::string("the record's ") + field + " does not point into the module";
        return false;
    }
    // strnlen returns the limit itself when it meets no terminator, which is how an unterminated
    // text is told apart.
    const std::size_t length = strnlen(text, kMaxTextLength);
    if (length == kMaxTextLength) {
        error = std::string("the record's ") + field + " is not a terminated text";
        return false;
    }
    out.assign(text, length);
    return true;
}

}  // namespace

std::optional<ModuleRegistrationInfo> ReadModuleRegistration(void* handle, std::string& error)
{
    dlerror();
    void* symbol = dlsym(handle, "exports");
    if (!symbol) {
        error = "the module has no registration record \"exports\"";
        return std::nullopt;
    }
    Dl_info info{};
    void* symbolEntry = nullptr;
    // RTLD_DL_SYMENT asks for the symbol table entry as well, the source of the type and size
    // checked next. The entry can be null even when the image is found.
    if (dladdr1(symbol, &info, &symbolEntry, RTLD_DL_SYMENT) == 0 || !symbolEntry) {
        error = "the registration record cannot be located in the module";
        return std::nullopt;
    }
    const auto* elfSymbol = static_cast<const ElfW(Sym)*>(symbolEntry);
    // Must precede the first ReadField, since the offsets are only valid within an object of at
    // least kSize bytes. A larger object passes.
    if (ELF64_ST_TYPE(elfSymbol->st_info) != STT_OBJECT || elfSymbol->st_size < record_layout::kSize) {
        error = "the registration record is not a 64-byte object";
        return std::nullopt;
    }

    const auto* record = static_cast<const unsigned char*>(symbol);
    ModuleRegistrationInfo registration;
    registration.hostApiLevel = ReadField<std::int32_t>(record, record_layout::kHostApiLevel);
    if (registration.hostApiLevel != kSupportedHostApiLevel) {
        error = "the module is built for host API level " + std::to_string(registration.hostApiLevel) +
                ", this host runs level " + std::to_string(kSupportedHostApiLevel);
        return std::nullopt;
    }
    // The chain stops at the first bad text, so error names that field.
    if (!ReadText(record, record_layout::kSourcePath, info.dli_fbase, "source path", registration.sourcePath, error) ||
        !ReadText(record, record_layout::kClassLabel, info.dli_fbase, "class label", registration.classLabel, error) ||
        !ReadText(record, record_layout::kDisplayName, info.dli_fbase, "display name", registration.displayName, error) ||
        !ReadText(record, record_layout::kVersionLabel, info.dli_fbase, "version label", registration.versionLabel, error))
        return std::nullopt;
    registration.kindFlags = ReadField<std::int32_t>(record, record_layout::kKindFlags);
    registration.createFn = ReadField<void* (*)()>(record, record_layout::kCreateFn);
    registration.destroyFn = ReadField<void (*)()>(record, record_layout::kDestroyFn);
    const auto codeAddress = [](auto function) { return reinterpret_cast<const void*>(function); };
    // InsideModule refuses null, so this one test covers both a missing and a foreign factory.
    if (!InsideModule(codeAddress(registration.createFn), info.dli_fbase)) {
        error = "the record's factory is missing or does not point into the module";
        return std::nullopt;
    }
    if (!InsideModule(codeAddress(registration.destroyFn), info.dli_fbase)) {
        error = "the record's release function is missing or does not point into the module";
        return std::nullopt;
    }
    return registration;
}

}  // namespace host
