// The entry point of the PNG module (cellform-png.so), loaded by render/png_module on first use.
#include <exception>
#include <string>
#include <type_traits>

#include "render/png_module.h"
#include "render/qt/png_bytes.h"

extern "C" __attribute__((visibility("default"))) bool cellform_png_bytes(
    const cellform::render::BlockPicture* picture, std::string* png, std::string* error) {
    // Exceptions stay inside the module: the caller gets the reason as text.
    try {
        *png = cellform::render::PngBytes(*picture);
        return true;
    } catch (const std::exception& e) {
        *error = e.what();
    } catch (...) {
        *error = "the PNG writer failed";
    }
    return false;
}

// The type the loader expects.
static_assert(std::is_same_v<decltype(&cellform_png_bytes), cellform::render::PngModuleEntry>);
