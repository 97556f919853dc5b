#include "render/png_module.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace cellform::render {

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
std::vector<fs::path> ModuleCandidates() {
    const fs::path folder = OwnFile().parent_path();
    std::vector<fs::path> candidates{folder / kPngModuleFile};
    for (const char* relative : {CELLFORM_PNG_MODULE_DIRS})
        candidates.push_back((folder / relative / kPngModuleFile).lexically_normal());
    return candidates;
}

// The module's entry point, loaded once; the reason it cannot be, otherwise.
struct LoadedModule {
    PngModuleEntry entry = nullptr;
    std::string problem;
};

LoadedModule Load() {
    LoadedModule loaded;
    std::string looked;
    for (const fs::path& candidate : ModuleCandidates()) {
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec)) {
            looked += (looked.empty() ? "" : ", ") + candidate.string();
            continue;
        }
        // Never closed: Qt keeps state that outlives any one picture.
        void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            loaded.problem = "cannot load the PNG module " + candidate.string() + ": " + dlerror();
            return loaded;
        }
        loaded.entry = reinterpret_cast<PngModuleEntry>(dlsym(handle, kPngModuleEntry));
        if (loaded.entry == nullptr)
            loaded.problem = "the PNG module " + candidate.string() + " has no entry " + kPngModuleEntry;
        return loaded;
    }
    loaded.problem = std::string("PNG pictures need the module ") + kPngModuleFile +
                     ", which is not installed (looked for " + looked + ")";
    return loaded;
}

}  // namespace

bool PngPicturesBuilt() {
    return CELLFORM_PNG_PICTURES != 0;
}

std::string EncodePngPicture(const BlockPicture& picture) {
    if (!PngPicturesBuilt()) throw std::runtime_error("this build writes SVG pictures only");
    static const LoadedModule module = Load();
    if (module.entry == nullptr) throw std::runtime_error(module.problem);
    std::string png, error;
    if (!module.entry(&picture, &png, &error)) throw std::runtime_error(error);
    return png;
}

}  // namespace cellform::render
