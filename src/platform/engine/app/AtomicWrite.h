#pragma once

// Replaces a file in one step: the bytes go to a temporary file beside it, which is flushed to
// the device and renamed over the old one, and the directory is flushed after the rename. A
// crash at any point leaves the old file or the new one. Raises IoError naming the file.

#include <filesystem>
#include <string_view>

namespace platform {

void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

} // namespace platform
