#pragma once
// A file's kind told by the end of its name, as the file dialogs and the command line choose it.
#include <string_view>

namespace cellform {

// Whether path ends with extension (given in lower case with its dot, ".csv"), in any case:
// "Plant.CSV" ends with ".csv".
bool HasExtension(std::string_view path, std::string_view extension);

}  // namespace cellform
