#include "res/icons.h"

#include "res/resource_ids.h"

namespace res {

QIcon LoadIcon(int id) {
    if (id != IDR_MAINFRAME) return {};
    QIcon icon;
    icon.addFile(QStringLiteral(":/res/quillane-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/res/quillane-16.png"), QSize(16, 16));
    return icon;
}

}  // namespace res
