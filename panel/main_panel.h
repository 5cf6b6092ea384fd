#pragma once
// The panel the operator works with: a button per board operation, read-outs
// beside some of them, and the About box on its system menu.

#include "dialog/dialog.h"

#include <QIcon>
#include <QString>

#include <optional>
#include <string>

namespace panel {

class CMainPanel : public dialog::Dialog {
public:
    CMainPanel();

protected:
    bool OnInitDialog() override;
    void OnSysCommand(unsigned id) override;
    void OnPaint(dialog::PaintContext& dc) override;
    const QIcon* OnQueryDragIcon() const override { return &panelIcon; }
    std::vector<dialog::FieldBinding> Bindings() override;

private:
    using TextOperation = std::optional<std::string> (*)();

    void MapButtons();
    // Clears `field` and shows it cleared while the board works, then shows
    // the operation's text; after a failure the field stays empty.
    void ShowReadout(QString& field, TextOperation operation);
    void OnReadA0();

    int a0Value = 0;
    QString boardIdText;
    QString adCh5Text;
    QString temperatureText;
    QString convertA0Text;
    QIcon panelIcon;
};

}  // namespace panel
