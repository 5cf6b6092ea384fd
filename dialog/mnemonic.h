#pragma once

#include <QString>

namespace dialog {

// A caption as it reads without its mnemonic marks: "&About" is "About",
// "&&" is a literal "&".
QString WithoutMnemonic(const QString& caption);

}  // namespace dialog
