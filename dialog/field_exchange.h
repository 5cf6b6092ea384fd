#pragma once
// Moving a dialog's member fields to and from its edits, all in one step and
// in the order of the bindings.

#include <QString>

#include <functional>
#include <variant>
#include <vector>

class QLineEdit;

namespace dialog {

struct FieldBinding {
    int controlId;
    std::variant<int*, QString*> field;  // a decimal integer, or the text as it is
};

using EditLookup = std::function<QLineEdit*(int controlId)>;

// Copies every edit into its field. An integer edit whose text is not an
// integer shows "Please enter an integer.", gets the focus with its text
// selected, and ends the transfer there (later fields keep their values).
bool PullFields(const std::vector<FieldBinding>& bindings, const EditLookup& edit);

// Writes every field into its edit, touching only edits whose text differs.
void PushFields(const std::vector<FieldBinding>& bindings, const EditLookup& edit);

}  // namespace dialog
