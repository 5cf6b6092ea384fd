#include "dialog/field_exchange.h"

#include "dialog/integer_field.h"
#include "dialog/message_box.h"

#include <QLineEdit>

namespace dialog {
namespace {

QString FieldText(const FieldBinding& binding) {
    if (const auto* number = std::get_if<int*>(&binding.field)) return QString::number(**number);
    return *std::get<QString*>(binding.field);
}

// Fails the transfer at `edit`: the message first, then the operator is put
// back into the field to correct it.
bool RejectInteger(QLineEdit* edit) {
    ShowMessageBox(QStringLiteral("Please enter an integer."));
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
    return false;
}

}  // namespace

bool PullFields(const std::vector<FieldBinding>& bindings, const EditLookup& edit) {
    for (const FieldBinding& binding : bindings) {
        QLineEdit* control = edit(binding.controlId);
        if (auto* const* text = std::get_if<QString*>(&binding.field)) {
            **text = control->text();
            continue;
        }
        const std::optional<int> value = ParseIntegerField(control->text());
        if (!value) return RejectInteger(control);
        *std::get<int*>(binding.field) = *value;
    }
    return true;
}

void PushFields(const std::vector<FieldBinding>& bindings, const EditLookup& edit) {
    for (const FieldBinding& binding : bindings) {
        QLineEdit* control = edit(binding.controlId);
        const QString text = FieldText(binding);
        if (control->text() == text) continue;
        control->setText(text);
        control->setCursorPosition(0);  // a text that is set shows from its start
    }
}

}  // namespace dialog
