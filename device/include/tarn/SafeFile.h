#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "tarn/Export.h"

namespace tarn {

// Files that must survive a crash: the program's profiles. Here rather than in the program
// because only the platform layer speaks to the system.

// Reads a whole regular file. False when it cannot be opened or read, is not a regular file, or
// holds more than maxBytes.
TARN_EXPORT bool ReadWholeFile(const std::filesystem::path& path, std::uintmax_t maxBytes,
                               std::string& bytes);

// Replaces the contents of the file `path` names, so that a crash, a kill or a power loss at any
// moment leaves either all of the old contents or all of the new ones. Symbolic links are followed
// to the file itself, which keeps its permission bits (and owner where allowed); a new file gets
// the usual ones. The new contents are written to a file of a unique name beside it, created
// exclusively, then renamed over it. False (the old contents untouched) when anything failed.
TARN_EXPORT bool ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tarn
