#pragma once
// Names derived from the executable's file, as the application takes them.

#include <QString>

namespace dialog {

// The file name without its directory and without the extension after the
// last dot: "/usr/bin/quillane" gives "quillane", "Quillane.EXE" "Quillane".
QString TitleFromModulePath(const QString& modulePath);

// The help file beside the executable, named after it with ".HLP" in place
// of its extension.
QString HelpFileFromModulePath(const QString& modulePath);

// The running executable's path, its title (every message box's caption) and
// its help file.
QString ModulePath();
QString ApplicationTitle();
QString HelpFilePath();

}  // namespace dialog
