/*
 * Finds a model by exact, case-sensitive name; the result points to static data.
 */
#include "chip_emulator/chip_model.h"

namespace chip_emulator {

const ChipModel* FindChipModel(std::string_view name) {
    for (const ChipModel* model : {&kFt2232d, &kFt2232h}) {
        if (model->name == name) return model;
    }
    return nullptr;
}

}  // namespace chip_emulator
