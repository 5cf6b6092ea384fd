/*
 * Joins four draws from std::random_device, each printed as eight hex digits, into one
 * 32-character id.
 */
#include "station/run_id.h"

#include <cstdio>
#include <random>

namespace station {

std::string NewRunId() {
    std::random_device random;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
        id += part;
    }
    return id;
}

}  // namespace station
