#pragma once
// The host's one boundary around calls into a module's code. Whatever a
// module throws, of whatever type, is caught where the host called in,
// reported with the module's name, the place and the exception's text, and
// the host and every other module go on.

#include <exception>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "Ownership.h"
#include "Record.h"

namespace host {

// The text of a thrown exception: what() for a std::exception, a fixed
// phrase for anything else.
std::string DescribeException(std::exception_ptr thrown);

class ModuleFaults {
public:
    explicit ModuleFaults(Record& record) : record_(record) {}

    // The name reports give for what owner registered. Kept after unload, so
    // that a late report still names the module.
    void NameOwner(OwnerId owner, std::string module) { names_[owner] = std::move(module); }
    std::string OwnerName(OwnerId owner) const;

    // Runs call, which calls into owner's code at place ("the handler of",
    // "the command", ...) about subject (an event, a command, a variable;
    // may be empty). Returns false if it threw; the throw is reported once.
    template <typename Call>
    bool Guard(OwnerId owner, const char* place, const std::string& subject, Call&& call) noexcept
    {
        const ModuleCodeScope scope(*this);
        try {
            std::forward<Call>(call)();
            return true;
        } catch (...) {
            Report(owner, place, subject, std::current_exception());
            return false;
        }
    }

    // Reports a throw caught elsewhere (around the factory, onLoad, onUnload).
    void Report(OwnerId owner, const char* place, const std::string& subject, std::exception_ptr thrown) noexcept;

    // Whether a guarded call into module code is running on this (the game)
    // thread: what a module does there is one action of its own.
    bool InModuleCode() const { return depth_ > 0; }
    // Called on the game thread each time the outermost guarded call
    // returns, so that what the module's action changed is written once,
    // when the action is over. Must not throw.
    std::function<void()> afterModuleCode;

private:
    class ModuleCodeScope {
    public:
        explicit ModuleCodeScope(ModuleFaults& faults) : faults_(faults) { ++faults_.depth_; }
        ~ModuleCodeScope()
        {
            if (--faults_.depth_ == 0 && faults_.afterModuleCode) faults_.afterModuleCode();
        }
        ModuleCodeScope(const ModuleCodeScope&) = delete;
        ModuleCodeScope& operator=(const ModuleCodeScope&) = delete;

    private:
        ModuleFaults& faults_;
    };

    int depth_ = 0;
    Record& record_;
    std::map<OwnerId, std::string> names_;
};

}  // namespace host
