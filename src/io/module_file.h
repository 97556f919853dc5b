#pragma once
// Modules: parts of the programs built as shared objects of their own and loaded on first use (the
// PNG writer, which needs Qt; the proof engine, which needs COIN-OR CBC), so that a run that uses
// neither starts without those libraries. A module is looked for beside the file that runs this code
// (the program, or the Python module: a build tree), then in the install tree's library folder
// relative to it; never anywhere a user or the environment names.
#include <string>

namespace cellform {

// A module's entry point, or the reason it could not be loaded (entry is then null).
struct ModuleEntry {
    void* entry = nullptr;
    std::string problem;
};

// Loads module `file` (never closed: a module may keep state that outlives any one call) and looks
// up its entry point `entry`. `what` names what needs the module, for the problem text ("PNG pictures"
// need the module ..., which is not installed).
ModuleEntry LoadModuleEntry(const std::string& file, const char* entry, const std::string& what);

}  // namespace cellform
