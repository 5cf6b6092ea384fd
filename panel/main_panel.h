#pragma once
// The panel the operator works with: a button per board operation, read-outs
// beside some of them, and the About box on its system menu. It holds the
// board's link for its lifetime, opened as the dialog starts.

#include "board/link.h"
#include "dialog/dialog.h"

#include <QIcon>
#include <QString>

#include <optional>
#include <string>

namespace panel {

class CMainPanel : public dialog::Dialog {
public:
    // `device`: what the panel opens, driver device 1 unless the program chose another.
    explicit CMainPanel(driver::DeviceSelector device = driver::AtIndex(board::kBoardDeviceIndex));

    // The panel's one link, for what works the board beside it (the trend).
    board::Link& BoardLink() { return link; }

protected:
    bool OnInitDialog() override;
    void OnSysCommand(unsigned id) override;
    void OnPaint(dialog::PaintContext& dc) override;
    const QIcon* OnQueryDragIcon() const override { return &panelIcon; }
    std::vector<dialog::FieldBinding> Bindings() override;

private:
    using TextOperation = std::optional<std::string> (*)(board::Link&);

    void MapButtons();
    // Clears `field` and shows it cleared while the board works, then shows
    // the operation's text; after a failure the field stays empty.
    void ShowReadout(QString& field, TextOperation operation);
    void OnReadA0();

    board::Link link;
    int a0Value = 0;
    QString boardIdText;
    QString adCh5Text;
    QString temperatureText;
    QString convertA0Text;
    QIcon panelIcon;
};

}  // namespace panel
