#pragma once
// Saved EEPROM images: the raw bytes and nothing else, readable by their
// owner only. A file is only ever written where its name points, never
// through a symbolic link, and only regular files are read or written: a
// FIFO or device named as an image would block or never end.

#include "common/result.h"
#include "eeprom/image_layout.h"

#include <filesystem>
#include <string>

namespace eeprom {

// Creates `path` with mode 0600; an existing file is refused unless
// `overwrite`, and a link or anything but a regular file always. A file
// this call created is removed again when the write fails.
common::Status SaveImageFile(const std::filesystem::path& path, const Image& image, bool overwrite);

// Whether SaveImageFile could write `path`, checked before anything else is
// done: nothing there, or (with `overwrite`) a regular file.
common::Status CheckSaveTarget(const std::filesystem::path& path, bool overwrite);

// Creates `name` in the folder `directory` (a descriptor) with mode 0600,
// exclusively and never through a link, and writes `image` into it; on a
// failed write the file is removed again. Returns 0 or the errno of the step
// that failed (EEXIST when something has that name).
int CreateImageFileAt(int directory, const std::string& name, const Image& image);

// A regular file of 128 or 256 bytes, the sizes of an image; anything else
// is refused before more than that is read.
common::Result<Image> LoadImageFile(const std::filesystem::path& path);

}  // namespace eeprom
