/*
 * Puts a caught exception into words and enters it in the record under the name of the module that
 * threw it.
 */
#include "ModuleFaults.h"

namespace host {

std::string DescribeException(std::exception_ptr thrown)
{
    // An exception_ptr cannot be inspected directly; rethrowing it lets the catch clauses sort it
    // by type.
    try {
        std::rethrow_exception(thrown);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception that is not a std::exception";
    }
}

std::string ModuleFaults::OwnerName(OwnerId owner) const
{
    const auto found = names_.find(owner);
    // An owner that was never named, say 7, is reported as "module #7".
    return found != names_.end() ? found->second : "module #" + std::to_string(owner);
}

void ModuleFaults::Report(OwnerId owner, const char* place, const std::string& subject,
                          std::exception_ptr thrown) noexcept
{
    // Building these strings can itself throw, which would end the program if it left a noexcept
    // function.
    try {
        const std::string module = OwnerName(owner);
        std::string text = module + " threw in " + place;
        if (!subject.empty()) text += " " + subject;
        record_.Add(RecordKind::ModuleFault, module, text + ": " + DescribeException(thrown));
    } catch (...) {
        // Out of memory while reporting: the throw is still contained.
    }
}

}  // namespace host
