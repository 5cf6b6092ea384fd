#include "res/icons.h"

#include "res/resource_ids.h"

#include <QImageReader>
#include <QPixmap>

namespace res {
namespace {

// Our pictures are PNG files: read as such, with no format detection, which
// would load every image format plugin (and libjpeg) to ask each about them.
QPixmap Picture(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

}  // namespace

QIcon LoadIcon(int id) {
    if (id != IDR_MAINFRAME) return {};
    QIcon icon;
    icon.addPixmap(Picture(QStringLiteral(":/res/quillane-32.png")));
    icon.addPixmap(Picture(QStringLiteral(":/res/quillane-16.png")));
    return icon;
}

}  // namespace res
