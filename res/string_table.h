#pragma once

#include <QString>

namespace res {

// The string with this number, or the empty text when there is none.
QString LoadString(int id);

}  // namespace res
