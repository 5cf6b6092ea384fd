#include "dialog/dialog_font.h"

#include <mutex>

namespace dialog {

QFont DialogFont(const FontTemplate& font) {
    static std::once_flag substituted;
    std::call_once(substituted, [] {
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    });
    QFont result(QString::fromUtf8(font.face));
    result.setPointSize(font.pointSize);
    result.setStyleHint(QFont::SansSerif);
    return result;
}

}  // namespace dialog
