/*
 * Splits the executable's path at its last slash and last dot to form the title and the help
 * file's path.
 */
#include "dialog/module_names.h"

#include <QCoreApplication>

namespace dialog {
namespace {

// Without a slash lastIndexOf gives -1, so mid(0) returns the whole path.
QString FileName(const QString& modulePath) { return modulePath.mid(modulePath.lastIndexOf(u'/') + 1); }

QString WithoutExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

}  // namespace

QString TitleFromModulePath(const QString& modulePath) { return WithoutExtension(FileName(modulePath)); }

QString HelpFileFromModulePath(const QString& modulePath) {
    // Keeps the trailing slash: "/opt/app/tool.bin" splits into "/opt/app/" and "tool", giving
    // "/opt/app/tool.HLP".
    const QString directory = modulePath.left(modulePath.size() - FileName(modulePath).size());
    return directory + TitleFromModulePath(modulePath) + QStringLiteral(".HLP");
}

// The file that really runs, so a renamed copy gets its own title.
QString ModulePath() { return QCoreApplication::applicationFilePath(); }

QString ApplicationTitle() { return TitleFromModulePath(ModulePath()); }

QString HelpFilePath() { return HelpFileFromModulePath(ModulePath()); }

}  // namespace dialog
