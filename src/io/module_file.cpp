#include "io/module_file.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace cellform {

namespace fs = std::filesystem;

namespace {

// The file this code was linked into: the program, or the shared object (the Python module) that
// holds it.
fs::path OwnFile() {
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(reinterpret_cast<void*>(&OwnFile), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) !=
            0 &&
        map != nullptr && map->l_name != nullptr && map->l_name[0] != '\0')
        return map->l_name;
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec);
}

// Where the module may be, in order: beside the file (a build tree), then the install tree's library
// folder relative to the program's or the Python module's install folder (set when configuring).
std::vector<fs::path> ModuleCandidates(const std::string& file) {
    const fs::path folder = OwnFile().parent_path();
    std::vector<fs::path> candidates{folder / file};
    for (const char* relative : {CELLFORM_MODULE_DIRS})
        candidates.push_back((folder / relative / file).lexically_normal());
    return candidates;
}

}  // namespace

ModuleEntry LoadModuleEntry(const std::string& file, const char* entry, const std::string& what) {
    ModuleEntry loaded;
    std::string looked;
    for (const fs::path& candidate : ModuleCandidates(file)) {
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec)) {
            looked += (looked.empty() ? "" : ", ") + candidate.string();
            continue;
        }
        void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            loaded.problem = "cannot load the module " + candidate.string() + ": " + dlerror();
            return loaded;
        }
        loaded.entry = dlsym(handle, entry);
        if (loaded.entry == nullptr)
            loaded.problem = "the module " + candidate.string() + " has no entry " + entry;
        return loaded;
    }
    loaded.problem = what + " need the module " + file + ", which is not installed (looked for " + looked + ")";
    return loaded;
}

}  // namespace cellform
