#pragma once

#include <QPoint>
#include <QSize>

namespace panel {

// Where the minimised panel draws its icon: centred, each half rounded
// towards zero, so an icon wider than the client area starts left of it by
// one pixel less than floor division would say.
constexpr QPoint MinimisedIconPosition(QSize client, QSize icon) {
    return {(client.width() - icon.width() + 1) / 2, (client.height() - icon.height() + 1) / 2};
}

}  // namespace panel
