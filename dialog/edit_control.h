#pragma once

#include <QLineEdit>

namespace dialog {

// An edit drawn as the Windows dialog manager draws one: a 1-pixel border and
// a 1-pixel margin around the text, where Qt's frame and text margins would
// take 3 pixels on each side; a read-only edit on the dialog face colour, so
// the fields one can type into stand out.
class EditControl : public QLineEdit {
public:
    EditControl(bool readOnly, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace dialog
