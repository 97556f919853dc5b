/*
 * Encodes a picture as PNG by calling a function in a separately loaded module, turning its
 * failures into exceptions.
 */
#include "render/png_module.h"

#include <stdexcept>

#include "io/module_file.h"

namespace cellform::render {

namespace {

// The module's entry point, loaded once; the reason it cannot be, otherwise.
struct LoadedModule {
    PngModuleEntry entry = nullptr;
    std::string problem;
};

LoadedModule Load() {
    const ModuleEntry loaded = LoadModuleEntry(kPngModuleFile, kPngModuleEntry, "PNG pictures");
    // The compiler can't check this cast: the module's function must keep exactly the
    // PngModuleEntry signature.
    return {reinterpret_cast<PngModuleEntry>(loaded.entry), loaded.problem};
}

}  // namespace

bool PngPicturesBuilt() {
    return CELLFORM_PNG_PICTURES != 0;
}

std::string EncodePngPicture(const BlockPicture& picture) {
    if (!PngPicturesBuilt()) throw std::runtime_error("this build writes SVG pictures only");
    // Initialised on the first call that gets here and then kept, a failed load included, so later
    // calls throw the same reason without trying again.
    static const LoadedModule module = Load();
    if (module.entry == nullptr) throw std::runtime_error(module.problem);
    std::string png, error;
    if (!module.entry(&picture, &png, &error)) throw std::runtime_error(error);
    return png;
}

}  // namespace cellform::render
