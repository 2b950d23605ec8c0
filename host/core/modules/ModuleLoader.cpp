/*
 * Brings plugin modules into the host and takes them out again. Load checks and opens the file,
 * reads its registration, has the factory make the instance, connects it to the host's services
 * and runs onLoad; a failure at any of these steps undoes what was done and is reported through
 * one refusal path. Withdraw is the reverse and is shared by Unload, UnloadAll and a load whose
 * onLoad threw. It leaves the entry in modules_ for its caller to remove.
 */
#include "ModuleLoader.h"

#include <algorithm>
#include <exception>

#include "ModuleLibrary.h"
#include "PluginInterfaceLookup.h"

namespace host {

namespace detail {

// Walks the compiler's type information to find how many bytes into an object of this type its
// wanted base lies, or -1 if there is none to be reached. A base at offset 16 that has the wanted
// type at its own offset 8 gives 24. The first match in declaration order wins.
std::ptrdiff_t FindBaseOffset(const abi::__class_type_info* type, const std::type_info& wanted)
{
    if (*type == wanted) return 0;
    // This kind of type has one public, non-virtual base at offset zero, so the inner result needs
    // nothing added.
    if (const auto* single = dynamic_cast<const abi::__si_class_type_info*>(type))
        return FindBaseOffset(single->__base_type, wanted);
    if (const auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(type)) {
        for (unsigned i = 0; i < multiple->__base_count; ++i) {
            const abi::__base_class_type_info& base = multiple->__base_info[i];
            // A virtual base has no fixed offset, as its place depends on the complete object; a
            // base that is not public is not open to outside conversion.
            if (base.__is_virtual_p() || !base.__is_public_p()) continue;
            const std::ptrdiff_t inner = FindBaseOffset(base.__base_type, wanted);
            if (inner >= 0) return base.__offset() + inner;
        }
    }
    return -1;
}

}  // namespace detail

ModuleLoader::ModuleLoader(const ModuleServices& services, SettingsStore& settings, ModuleLoaderOptions options)
    : services_(services), settings_(settings), options_(std::move(options))
{
}

// Unloading calls into the services, so they must still be alive when the loader is destroyed.
ModuleLoader::~ModuleLoader()
{
    UnloadAll();
}

LoadedModule* ModuleLoader::Load(const std::filesystem::path& file, std::string* error, ModuleRefusal* refusal)
{
    const std::filesystem::path path = file.is_relative() ? options_.gameFolder / file : file;
    ModuleRefusal kind = ModuleRefusal::NotLoadable;
    // Captures kind by reference: each failing step sets kind before calling refuse, or leaves the
    // NotLoadable it starts with.
    const auto refuse = [&](const std::string& reason) -> LoadedModule* {
        services_.record.Add(RecordKind::Module, "", "refused " + PathText(path) + ": " + reason);
        if (error) *error = reason;
        if (refusal) *refusal = kind;
        lastRefusal_ = kind;
        lastReason_ = reason;
        return nullptr;
    };

    std::string reason = CheckModuleFile(path);
    LibraryHandle handle = nullptr;
    if (reason.empty()) handle = OpenLibrary(path, options_.keepModulesMapped, reason);
    if (!handle) return refuse("not a loadable module (" + reason + ")");
    // The system answers a second open of the same file with the same handle, which is how a
    // repeat is recognised. The close below then drops only the extra reference, and the first
    // load stays mapped.
    const auto alreadyLoaded = std::find_if(modules_.begin(), modules_.end(),
                                            [&](const auto& module) { return module->handle == handle; });
    if (alreadyLoaded != modules_.end()) {
        CloseLibrary(handle);
        kind = ModuleRefusal::AlreadyLoaded;
        return refuse("already loaded as " + (*alreadyLoaded)->Name());
    }

    auto module = std::make_unique<LoadedModule>();
    module->file = path;
    module->handle = handle;
    std::optional<ModuleRegistrationInfo> registration = ReadModuleRegistration(handle, reason, kind);
    if (!registration) {
        CloseLibrary(handle);
        return refuse(reason);
    }
    // A copy of a loaded module under another file name is another library
    // to the system, but the same plugin: it would take over the first one's
    // commands and variables. The first stays.
    if (const LoadedModule* loaded = Find(registration->displayName)) {
        CloseLibrary(handle);
        kind = ModuleRefusal::CopyLoaded;
        return refuse("a plugin named " + loaded->Name() + " is already loaded from " + PathText(loaded->file) +
                      "; " + PathText(path) + " is another copy");
    }
    module->registration = *registration;

    // The factory answers the address of the module's shared pointer to its
    // instance; the host keeps a copy of its own.
    void* instanceAddress = nullptr;
    try {
        instanceAddress = module->registration.createFn();
    } catch (...) {
        reason = "the factory threw " + DescribeException(std::current_exception());
    }
    if (instanceAddress) {
        // The cast from void* is unchecked, so the factory's pointer must be to exactly this
        // shared_ptr type.
        module->plugin = *static_cast<std::shared_ptr<BakkesMod::Plugin::BakkesModPlugin>*>(instanceAddress);
    } else if (reason.empty()) {
        reason = "the factory returned no instance";
    }
    if (instanceAddress && !module->plugin) reason = "the factory's instance pointer is empty";
    if (!module->plugin) {
        kind = ModuleRefusal::FactoryFailed;
        // The release function is called only if the factory gave an address; after a throw or a
        // null there is nothing for it to release.
        if (instanceAddress) {
            try {
                module->registration.destroyFn();
            } catch (...) {
                reason += "; then its release function threw " + DescribeException(std::current_exception());
            }
        }
        CloseLibrary(handle);
        return refuse(reason);
    }

    module->id = nextOwner_++;
    services_.faults.NameOwner(module->id, module->Name());
    // Both wrappers share this session and are in place before onLoad, which may already use them.
    module->session = std::make_shared<ModuleSession>(services_, module->id, module->Name());
    module->settingsWindow = FindPluginInterface<BakkesMod::Plugin::PluginSettingsWindow>(module->plugin.get());
    module->pluginWindow = FindPluginInterface<BakkesMod::Plugin::PluginWindow>(module->plugin.get());
    module->plugin->variableManager = std::make_shared<CVarManagerWrapper>(module->session);
    module->plugin->gameAccess = std::make_shared<GameWrapper>(module->session);

    services_.record.Add(RecordKind::Module, module->Name(),
               "loading " + module->Name() + " " + module->registration.versionLabel + " (" +
                   module->registration.classLabel + ", kind " + std::to_string(module->registration.kindFlags) +
                   ") from " + PathText(path));
    // The module is listed before onLoad runs, so Find already sees it then. The reference is to
    // the object the unique_ptr owns, not to the list's element.
    LoadedModule& loaded = *modules_.emplace_back(std::move(module));
    bool onLoadThrew = false;
    try {
        loaded.plugin->onLoad();
    } catch (...) {
        reason = "onLoad threw " + DescribeException(std::current_exception());
        onLoadThrew = true;
    }
    // Withdrawn only once the catch has ended: the thrown object, its type
    // and its destructor live in the module, and must be gone before the
    // module is unmapped.
    if (onLoadThrew) {
        Withdraw(loaded);
        modules_.pop_back();
        kind = ModuleRefusal::OnLoadThrew;
        return refuse(reason);
    }
    services_.record.Add(RecordKind::Module, loaded.Name(), "loaded " + loaded.Name());
    // Stored values come back after onLoad, through the normal set path, so
    // that the module hears of them as of any change.
    settings_.RestoreVariables(services_.console, loaded.id);
    if (refusal) *refusal = ModuleRefusal::None;
    lastRefusal_ = ModuleRefusal::None;
    lastReason_.clear();
    return &loaded;
}

// The order matters. onUnload runs while the module's registrations and session still stand; the
// interface pointers are cleared before the instance they point into is released; the host's share
// goes before the module's release function runs; and the library is closed last, because the
// destructor and the release function are code inside it.
void ModuleLoader::Withdraw(LoadedModule& module)
{
    services_.faults.Guard(module.id, "onUnload", "", [&] { module.plugin->onUnload(); });
    // Nothing that holds the instance may run once it is gone.
    services_.hooks.RemoveOwner(module.id);
    services_.console.RemoveOwner(module.id);
    services_.deferred.RemoveOwner(module.id);
    module.windowOpen = false;
    module.session->Detach();
    module.settingsWindow = nullptr;
    module.pluginWindow = nullptr;
    module.plugin.reset();
    services_.faults.Guard(module.id, "its release function", "", [&] { module.registration.destroyFn(); });
    CloseLibrary(module.handle);
    module.handle = nullptr;
    services_.record.Add(RecordKind::Module, module.Name(), "unloaded " + module.Name());
}

// The name must match exactly. Without a match nothing changes and the answer is false; there is
// at most one match, since Load refuses a second module of the same name.
bool ModuleLoader::Unload(const std::string& name)
{
    const auto found = std::find_if(modules_.begin(), modules_.end(),
                                    [&](const auto& module) { return module->Name() == name; });
    if (found == modules_.end()) return false;
    Withdraw(**found);
    modules_.erase(found);
    return true;
}

void ModuleLoader::UnloadAll()
{
    // The last loaded goes first: A, B, C are withdrawn as C, B, A.
    while (!modules_.empty()) {
        Withdraw(*modules_.back());
        modules_.pop_back();
    }
}

// The loader keeps ownership, so the pointer is good only until that module is unloaded.
LoadedModule* ModuleLoader::Find(const std::string& name)
{
    const auto found = std::find_if(modules_.begin(), modules_.end(),
                                    [&](const auto& module) { return module->Name() == name; });
    return found == modules_.end() ? nullptr : found->get();
}

}  // namespace host
