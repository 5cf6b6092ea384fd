#include "eeprom/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace eeprom {
namespace {

constexpr std::size_t kLargestImage = 256;

common::Error SystemFailure(const std::string& what, const std::filesystem::path& path) {
    return common::Failure(what + " " + path.string() + ": " + std::strerror(errno));
}

}  // namespace

common::Status SaveImageFile(const std::filesystem::path& path, const Image& image, bool overwrite) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL);
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0 && errno == EEXIST)
        return common::Failure(path.string() + " exists already; give --force to replace it");
    if (fd < 0) return SystemFailure("could not create", path);
    // An overwritten file may have had wider permissions.
    bool ok = ::fchmod(fd, 0600) == 0;
    ok = ok && ::write(fd, image.data(), image.size()) == static_cast<ssize_t>(image.size());
    ok = ::close(fd) == 0 && ok;
    if (!ok) return SystemFailure("could not write", path);
    return common::Success();
}

common::Result<Image> LoadImageFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return SystemFailure("could not open", path);
    Image image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return SystemFailure("could not read", path);
    if (image.size() > kLargestImage) {
        return common::Failure(path.string() + " holds " + std::to_string(image.size()) +
                               " bytes: an EEPROM image is at most 256");
    }
    return image;
}

}  // namespace eeprom
