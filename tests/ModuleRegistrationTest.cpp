// The module boundary as the host meets it: the record's bytes, and the
// lifetime of the one instance behind getPlugin and deleteMe, read through
// the system's own loader (dlopen, or LoadLibraryExW on Windows).

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "HostFixture.h"
#include "ModuleLibrary.h"
#include "pluginsdk/PluginInterfaces.h"

namespace {

using PluginPointer = std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>;

class OpenedModule {
public:
    OpenedModule() : handle_(host::OpenLibrary(testsupport::QuellorModulePath(), false, error_)) {}
    ~OpenedModule() { Close(); }
    void Close()
    {
        host::CloseLibrary(handle_);
        handle_ = nullptr;
    }
    void* Symbol(const char* name) const { return host::FindExport(handle_, name); }
    bool IsOpen() const { return handle_ != nullptr; }
    host::LibraryHandle Handle() const { return handle_; }
    const std::string& Error() const { return error_; }

    PluginPointer* GetPlugin() const
    {
        return static_cast<PluginPointer*>(reinterpret_cast<void* (*)()>(Symbol("getPlugin"))());
    }
    void DeleteMe() const { reinterpret_cast<void (*)()>(Symbol("deleteMe"))(); }

private:
    std::string error_;
    host::LibraryHandle handle_;
};

template <typename T>
T FieldAt(const void* record, std::size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const unsigned char*>(record) + offset, sizeof value);
    return value;
}

TEST(ModuleRegistration, RecordHoldsTheValuesAtTheirOffsets)
{
    OpenedModule module;
    ASSERT_TRUE(module.IsOpen()) << module.Error();
    const void* record = module.Symbol("exports");
    ASSERT_NE(record, nullptr);

    EXPECT_EQ(FieldAt<std::int32_t>(record, 0), 95);
    EXPECT_EQ(FieldAt<std::uint32_t>(record, 4), 0u);
    const std::string sourcePath = FieldAt<const char*>(record, 8);
    EXPECT_TRUE(std::filesystem::path(sourcePath).is_absolute() || sourcePath.substr(0, 1) == "/")
        << "the compiler's full path of the main source file";
    EXPECT_NE(sourcePath.find("source/Quellor.cpp"), std::string::npos) << sourcePath;
    EXPECT_STREQ(FieldAt<const char*>(record, 16), "Quellor");
    EXPECT_STREQ(FieldAt<const char*>(record, 24), "Quellor");
    EXPECT_STREQ(FieldAt<const char*>(record, 32), "1.5");
    EXPECT_EQ(FieldAt<std::int32_t>(record, 40), 16);
    EXPECT_EQ(FieldAt<std::uint32_t>(record, 44), 0u);
    EXPECT_EQ(FieldAt<void*>(record, 48), module.Symbol("getPlugin"));
    EXPECT_EQ(FieldAt<void*>(record, 56), module.Symbol("deleteMe"));

    // As a whole 64-byte object: an ELF export's own size, or on Windows
    // the read-only section that holds it.
    EXPECT_EQ(host::CheckExportedRecord(module.Handle(), record, 64), "");
}

TEST(ModuleRegistration, ExportsOnlyTheHostsNamesBesidesThePluginBase)
{
    OpenedModule module;
    ASSERT_TRUE(module.IsOpen());
    // The module's private copy of Dear ImGui stays private.
    EXPECT_EQ(module.Symbol("_ZN5ImGui17SetCurrentContextEP12ImGuiContext"), nullptr);
    EXPECT_NE(module.Symbol("_ZN9BakkesMod6Plugin15BakkesModPluginaSERKS1_"), nullptr);
}

#ifdef _WIN32
// A loaded DLL's mapped image and one of its data directories, read from its
// headers: the directory's contents lie at base + VirtualAddress.
struct MappedDirectory {
    const unsigned char* base;
    const IMAGE_DATA_DIRECTORY& entry;
};

MappedDirectory DirectoryOf(host::LibraryHandle module, int which)
{
    const auto* base = static_cast<const unsigned char*>(module);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    return {base, nt->OptionalHeader.DataDirectory[which]};
}

// The names in a loaded DLL's export table.
std::set<std::string> ExportTable(host::LibraryHandle module)
{
    const auto [base, entry] = DirectoryOf(module, IMAGE_DIRECTORY_ENTRY_EXPORT);
    std::set<std::string> names;
    if (entry.Size == 0) return names;
    const auto* directory = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    const auto* nameOffsets = reinterpret_cast<const DWORD*>(base + directory->AddressOfNames);
    for (DWORD i = 0; i < directory->NumberOfNames; ++i)
        names.insert(reinterpret_cast<const char*>(base + nameOffsets[i]));
    return names;
}

// The linker would export every global name of a DLL that marks none; the
// module marks its own, and exports those and nothing else.
TEST(ModuleRegistration, TheDllExportsExactlyTheHostsNamesAndThePluginBase)
{
    OpenedModule module;
    ASSERT_TRUE(module.IsOpen()) << module.Error();
    std::set<std::string> others;
    for (const std::string& name : ExportTable(module.Handle())) {
        const bool pluginBase = name.find("N9BakkesMod6Plugin15BakkesModPlugin") != std::string::npos;
        if (!pluginBase && name != "exports" && name != "getPlugin" && name != "deleteMe") others.insert(name);
    }
    EXPECT_TRUE(others.empty()) << "for example " << *others.begin() << " (" << others.size() << " in all)";
    EXPECT_NE(module.Symbol("exports"), nullptr);
    EXPECT_NE(module.Symbol("getPlugin"), nullptr);
    EXPECT_NE(module.Symbol("deleteMe"), nullptr);
}

// The libraries a loaded DLL imports.
std::set<std::string> ImportedLibraries(host::LibraryHandle module)
{
    const auto [base, entry] = DirectoryOf(module, IMAGE_DIRECTORY_ENTRY_IMPORT);
    std::set<std::string> names;
    if (entry.Size == 0) return names;
    for (const auto* import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + entry.VirtualAddress);
         import->Name != 0; ++import) {
        std::string name = reinterpret_cast<const char*>(base + import->Name);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        names.insert(name);
    }
    return names;
}

// The C and C++ runtimes are linked into the DLL: it needs the system's own
// libraries and the SDK library beside the program, nothing from PATH.
TEST(ModuleRegistration, TheDllNeedsOnlyTheSystemAndTheSdkLibrary)
{
    OpenedModule module;
    ASSERT_TRUE(module.IsOpen()) << module.Error();
    const std::set<std::string> allowed = {"kernel32.dll", "msvcrt.dll", "user32.dll", "libpluginsdk.dll"};
    const std::set<std::string> imported = ImportedLibraries(module.Handle());
    EXPECT_EQ(imported.count("libpluginsdk.dll"), 1u);
    for (const std::string& name : imported) EXPECT_EQ(allowed.count(name), 1u) << name;
}
#endif

TEST(ModuleRegistration, GetPluginAndDeleteMeManageOneInstance)
{
    OpenedModule module;
    ASSERT_TRUE(module.IsOpen());
    PluginPointer* first = module.GetPlugin();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(*first);
    BakkesMod::Plugin::BakkesModPlugin* instance = first->get();
    EXPECT_EQ(first->use_count(), 1);
    EXPECT_FALSE((*first)->gameAccess) << "the host sets the services, not the plugin";
    EXPECT_FALSE((*first)->variableManager);

    // A second call creates nothing.
    EXPECT_EQ(module.GetPlugin(), first);
    EXPECT_EQ(first->get(), instance);

    // A copy held by the host keeps the instance alive past deleteMe.
    PluginPointer hostCopy = *first;
    auto marker = std::make_shared<GameWrapper>(nullptr);
    hostCopy->gameAccess = marker;
    module.DeleteMe();
    EXPECT_FALSE(*first) << "deleteMe empties the module's pointer";
    EXPECT_EQ(hostCopy.use_count(), 1);
    EXPECT_EQ(marker.use_count(), 2) << "the instance is still alive";
    module.DeleteMe();  // a second deleteMe does nothing
    EXPECT_EQ(hostCopy.use_count(), 1);

    // After deleteMe a fresh instance comes from the same address.
    PluginPointer* again = module.GetPlugin();
    EXPECT_EQ(again, first);
    EXPECT_NE(again->get(), hostCopy.get());
    EXPECT_FALSE((*again)->gameAccess);

    hostCopy.reset();
    EXPECT_EQ(marker.use_count(), 1) << "the last reference destroyed the old instance";
    module.DeleteMe();
}

TEST(ModuleRegistration, ModuleUnloadReleasesAReferenceDeleteMeDidNotDrop)
{
    OpenedModule module;
    ASSERT_TRUE(module.IsOpen());
    auto marker = std::make_shared<GameWrapper>(nullptr);
    (*module.GetPlugin())->gameAccess = marker;
    EXPECT_EQ(marker.use_count(), 2);
    module.Close();
    EXPECT_EQ(marker.use_count(), 1);
}

TEST(ModuleRegistration, CopyAssigningTheBaseToItselfKeepsReferenceCounts)
{
    OpenedModule module;
    ASSERT_TRUE(module.IsOpen());
    using CopyAssign = BakkesMod::Plugin::BakkesModPlugin& (*)(BakkesMod::Plugin::BakkesModPlugin*,
                                                                 const BakkesMod::Plugin::BakkesModPlugin&);
    auto copyAssign = reinterpret_cast<CopyAssign>(module.Symbol("_ZN9BakkesMod6Plugin15BakkesModPluginaSERKS1_"));
    ASSERT_NE(copyAssign, nullptr);

    PluginPointer plugin = *module.GetPlugin();
    auto game = std::make_shared<GameWrapper>(nullptr);
    auto console = std::make_shared<CVarManagerWrapper>(nullptr);
    plugin->gameAccess = game;
    plugin->variableManager = console;
    EXPECT_EQ(&copyAssign(plugin.get(), *plugin), plugin.get());
    EXPECT_EQ(game.use_count(), 2);
    EXPECT_EQ(console.use_count(), 2);
    plugin.reset();
    module.DeleteMe();
}

}  // namespace
