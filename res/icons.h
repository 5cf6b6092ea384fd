#pragma once

#include <QIcon>

namespace res {

// The icon with this number, holding all its pictures (IDR_MAINFRAME: 32 x 32
// and 16 x 16, 16 colours); a null icon when there is none.
QIcon LoadIcon(int id);

}  // namespace res
