/*
 * Copies the bytes of a module's exported record into a ModuleRegistrationInfo, or refuses the
 * module with a reason and a kind. ReadModuleRegistration finds the symbol and has its whole
 * extent checked before the first field is read. The API level comes next, then the texts, then
 * the two functions. ReadField and ReadText do no size check of their own, so they may run only
 * after that extent check.
 */
#include "ModuleRegistrationReader.h"

#include <cstddef>
#include <cstring>

#include "ModuleLibrary.h"
#include "pluginsdk/PluginInterfaces.h"

namespace host {

// The record as the SDK declares it must be the record as the host reads it,
// on every platform (Windows' long is 32 bits; nothing here may be a long).
static_assert(sizeof(ModuleRegistration) == record_layout::kSize);
// The offsets include alignment gaps: the level takes bytes 0 to 3, and the first pointer starts
// at 8. In the same way kindFlags ends at 44 and createFn starts at 48.
static_assert(offsetof(ModuleRegistration, hostApiLevel) == record_layout::kHostApiLevel);
static_assert(offsetof(ModuleRegistration, sourcePath) == record_layout::kSourcePath);
static_assert(offsetof(ModuleRegistration, classLabel) == record_layout::kClassLabel);
static_assert(offsetof(ModuleRegistration, displayName) == record_layout::kDisplayName);
static_assert(offsetof(ModuleRegistration, versionLabel) == record_layout::kVersionLabel);
static_assert(offsetof(ModuleRegistration, kindFlags) == record_layout::kKindFlags);
static_assert(offsetof(ModuleRegistration, createFn) == record_layout::kCreateFn);
static_assert(offsetof(ModuleRegistration, destroyFn) == record_layout::kDestroyFn);

namespace {

constexpr std::size_t kMaxTextLength = 4096;

// Copying the bytes puts no demand on the record's alignment or declared type. T must be trivially
// copyable, and offset plus its size must stay within the record.
template <typename T>
T ReadField(const unsigned char* record, std::size_t offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

bool ReadText(const unsigned char* record, std::size_t offset, LibraryHandle module, const char* field,
              std::string& out, std::string& error)
{
    const char* text = ReadField<const char*>(record, offset);
    // The pointer is the module's own data, so it is checked before strnlen reads through it.
    if (!AddressInLibrary(text, module)) {
        error = std::string("the record's ") + field + " does not point into the module";
        return false;
    }
    // strnlen gives the maximum when it meets no NUL, so a text of 4095 characters passes and one
    // of 4096 is refused.
    const std::size_t length = strnlen(text, kMaxTextLength);
    if (length == kMaxTextLength) {
        error = std::string("the record's ") + field + " is not a terminated text";
        return false;
    }
    // The copy stays valid after the module is unmapped, unlike the function pointers read later.
    out.assign(text, length);
    return true;
}

}  // namespace

std::optional<ModuleRegistrationInfo> ReadModuleRegistration(void* handle, std::string& error,
                                                             ModuleRefusal& refusal)
{
    void* symbol = FindExport(handle, "exports");
    if (!symbol) {
        refusal = ModuleRefusal::NoRecord;
        error = "the module has no registration record \"exports\"";
        return std::nullopt;
    }
    // Set ahead for the failures below, which then fill in only error; a wrong level replaces it,
    // and success resets it.
    refusal = ModuleRefusal::BadRecord;
    error = CheckExportedRecord(handle, symbol, record_layout::kSize);
    if (!error.empty()) return std::nullopt;

    const auto* record = static_cast<const unsigned char*>(symbol);
    ModuleRegistrationInfo registration;
    registration.hostApiLevel = ReadField<std::int32_t>(record, record_layout::kHostApiLevel);
    // Only an exact match passes: 94 and 96 are both refused. Testing this before the texts
    // reports a module of another level as such, even if its other fields do not hold up.
    if (registration.hostApiLevel != kSupportedHostApiLevel) {
        refusal = ModuleRefusal::OtherApiLevel;
        error = "the module is built for host API level " + std::to_string(registration.hostApiLevel) +
                ", this host runs level " + std::to_string(kSupportedHostApiLevel);
        return std::nullopt;
    }
    // The chain stops at the first text that fails, so error names that field.
    if (!ReadText(record, record_layout::kSourcePath, handle, "source path", registration.sourcePath, error) ||
        !ReadText(record, record_layout::kClassLabel, handle, "class label", registration.classLabel, error) ||
        !ReadText(record, record_layout::kDisplayName, handle, "display name", registration.displayName, error) ||
        !ReadText(record, record_layout::kVersionLabel, handle, "version label", registration.versionLabel, error))
        return std::nullopt;
    registration.kindFlags = ReadField<std::int32_t>(record, record_layout::kKindFlags);
    registration.createFn = ReadField<void* (*)()>(record, record_layout::kCreateFn);
    registration.destroyFn = ReadField<void (*)()>(record, record_layout::kDestroyFn);
    const auto codeAddress = [](auto function) { return reinterpret_cast<const void*>(function); };
    if (!AddressInLibrary(codeAddress(registration.createFn), handle)) {
        error = "the record's factory is missing or does not point into the module";
        return std::nullopt;
    }
    if (!AddressInLibrary(codeAddress(registration.destroyFn), handle)) {
        error = "the record's release function is missing or does not point into the module";
        return std::nullopt;
    }
    refusal = ModuleRefusal::None;
    return registration;
}

}  // namespace host
