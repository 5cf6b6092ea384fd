/*
 * Looks up interface text by its number, with the empty string for unknown ones.
 */
#include "res/string_table.h"

#include "res/resource_ids.h"

namespace res {

QString LoadString(int id) {
    if (id == IDS_ABOUTBOX) return QStringLiteral("&About Quillane...");
    return {};
}

}  // namespace res
