#pragma once
// Which kind of picture file a name asks for, by its extension (any letter case).
#include <optional>
#include <string>

namespace cellform::render {

enum class PictureFormat { Svg, Png };

// Svg for ".svg", Png for ".png", nullopt for any other name.
std::optional<PictureFormat> PictureFormatOf(const std::string& path);

}  // namespace cellform::render
