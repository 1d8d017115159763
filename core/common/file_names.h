#pragma once
// The parts of a path the program shows and stores: the file name without its
// folder, and a name without its extension.

#include <string>

namespace orv {

// Everything after the last "/"; the whole path when it has none.
std::string FileNamePart(const std::string& path);
// Everything from the last "." on removed; a name without "." unchanged.
std::string WithoutExtension(const std::string& name);

}  // namespace orv
