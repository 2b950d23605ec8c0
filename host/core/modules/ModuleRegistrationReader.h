#pragma once
// Reads a module's exported registration record "exports" as the bytes it
// is, checking each field before anything in the module is called.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace host {

// Layout of the record: 64 bytes, little-endian, 8-byte pointers.
namespace record_layout {
inline constexpr std::size_t kSize = 64;
inline constexpr std::size_t kHostApiLevel = 0;
inline constexpr std::size_t kSourcePath = 8;
inline constexpr std::size_t kClassLabel = 16;
inline constexpr std::size_t kDisplayName = 24;
inline constexpr std::size_t kVersionLabel = 32;
inline constexpr std::size_t kKindFlags = 40;
inline constexpr std::size_t kCreateFn = 48;
inline constexpr std::size_t kDestroyFn = 56;
}  // namespace record_layout

inline constexpr std::int32_t kSupportedHostApiLevel = 95;

struct ModuleRegistrationInfo {
    std::int32_t hostApiLevel = 0;
    std::string sourcePath;
    std::string classLabel;
    std::string displayName;
    std::string versionLabel;
    std::int32_t kindFlags = 0;
    void* (*createFn)() = nullptr;
    void (*destroyFn)() = nullptr;
};

// Why the host refused a module: a fact for programs and tests, beside the
// reason's text for people.
enum class ModuleRefusal {
    None,
    NotLoadable,    // the system loader cannot load the file: missing, not a module, cut off
    NoRecord,       // no exported registration record
    BadRecord,      // not a whole record, or a text or function of it does not point into the module
    OtherApiLevel,  // built for another host API level
    FactoryFailed,  // the factory threw, or gave no instance or an empty one
    AlreadyLoaded,  // the same module is loaded
    CopyLoaded,     // a plugin of the same name is loaded from another file
    OnLoadThrew,
};

// handle: what OpenLibrary returned. On failure, error says why and refusal
// what kind of refusal it is.
std::optional<ModuleRegistrationInfo> ReadModuleRegistration(void* handle, std::string& error,
                                                             ModuleRefusal& refusal);

}  // namespace host
