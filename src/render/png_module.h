#pragma once
// PNG pictures for programs that link no Qt: the PNG writer (render/qt/png_bytes) is built as a
// module of its own, loaded on the first PNG written, so that a run that writes none starts without
// Qt. The module is looked for beside the program (or the Python module) that runs this code, then
// in the install tree's library folder relative to it; never anywhere a user or the environment names (io/module_file.h).
#include <string>

#include "render/block_picture.h"

namespace cellform::render {

// Whether this build writes PNG pictures (where Qt is built).
bool PngPicturesBuilt();

// The picture's PNG bytes, made by the module. Throws std::runtime_error when the build writes no PNG
// or the module cannot be loaded, and what the module throws.
std::string EncodePngPicture(const BlockPicture& picture);

// The module's file name and its one entry point: fills `png` with the picture's PNG bytes, or
// `error` with the reason it could not, and returns whether it did.
inline constexpr const char* kPngModuleFile = "cellform-png.so";
inline constexpr const char* kPngModuleEntry = "cellform_png_bytes";
using PngModuleEntry = bool (*)(const BlockPicture* picture, std::string* png, std::string* error);

}  // namespace cellform::render
