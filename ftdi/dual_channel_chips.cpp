/*
 * A linear search of a constant table gives a chip's release and type offset; the pointer stays
 * valid throughout.
 */
#include "ftdi/dual_channel_chips.h"

namespace ftdi {
namespace {

constexpr DualChannelChip kChips[] = {
    {TYPE_2232C, 0x0500, 0x14},
    {TYPE_2232H, 0x0700, 0x18},
};

}  // namespace

const DualChannelChip* FindDualChannelChip(ftdi_chip_type type) {
    for (const DualChannelChip& chip : kChips) {
        if (chip.type == type) return &chip;
    }
    return nullptr;
}

}  // namespace ftdi
