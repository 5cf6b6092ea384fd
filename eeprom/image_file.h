#pragma once
// Saved EEPROM images: the raw bytes and nothing else, readable by their
// owner only.

#include "common/result.h"
#include "eeprom/image_layout.h"

#include <filesystem>

namespace eeprom {

// Creates `path` with mode 0600; an existing file is refused unless
// `overwrite`.
common::Status SaveImageFile(const std::filesystem::path& path, const Image& image, bool overwrite);

// At most 256 bytes are an image; a longer file is refused, not cut.
common::Result<Image> LoadImageFile(const std::filesystem::path& path);

}  // namespace eeprom
