/*
 * Wires the panel's buttons to the board operations and carries their results into its fields. The
 * constructor maps the buttons, OnInitDialog opens the connection, and each click then runs its
 * operation on the one link. Readings come back through ShowReadout or OnReadA0, which pull the
 * controls into the bound members, change one member and push them out again.
 */
#include "panel/main_panel.h"

#include "board/board_operations.h"
#include "board/connection.h"
#include "board/default_ee_data.h"
#include "panel/about_box.h"
#include "panel/minimised_icon.h"
#include "res/dialog_templates.h"
#include "res/icons.h"
#include "res/resource_ids.h"
#include "records/press_log.h"
#include "res/string_table.h"

namespace panel {
namespace {

// A read-out field shows the reading's text; its number is for the records.
std::optional<std::string> ShownText(const std::optional<board::Reading>& reading) {
    if (!reading) return std::nullopt;
    return reading->text;
}

}  // namespace

CMainPanel::CMainPanel(driver::DeviceSelector device)
    : dialog::Dialog(res::LoadDialogTemplate(res::IDD_MAIN_PANEL)),
      link(std::move(device)),
      panelIcon(res::LoadIcon(res::IDR_MAINFRAME)) {
    MapButtons();
}

std::vector<dialog::FieldBinding> CMainPanel::Bindings() {
    return {
        {res::IDC_A0_VALUE, &a0Value},
        {res::IDC_BOARD_ID, &boardIdText},
        {res::IDC_AD_CH5, &adCh5Text},
        {res::IDC_TEMPERATURE, &temperatureText},
        {res::IDC_CONVERT_A0_VALUE, &convertA0Text},
    };
}

void CMainPanel::MapButtons() {
    // Each board call goes through the press log, which writes its row when
    // quillane runs with --log.
    using records::Logged;
    OnClicked(res::IDC_MAKE_E0_HIGH, [this] { Logged("e0-high", link, board::MakeE0High); });
    OnClicked(res::IDC_MAKE_E0_LOW, [this] { Logged("e0-low", link, board::MakeE0Low); });
    OnClicked(res::IDC_READ_A0, [this] { OnReadA0(); });
    OnClicked(res::IDC_GET_BOARD_ID, [this] {
        // The lambda must capture nothing, because TextOperation is a plain function pointer; the
        // link reaches it as its argument.
        ShowReadout(boardIdText, [](board::Link& on) { return Logged("board-id", on, board::GetBoardId); });
    });
    OnClicked(res::IDC_SETUP_AD, [this] { Logged("setup-ad", link, board::SetupAd); });
    OnClicked(res::IDC_READ_AD_CH5, [this] {
        ShowReadout(adCh5Text, [](board::Link& on) { return ShownText(Logged("read-ad5", on, board::ReadAdCh5)); });
    });
    OnClicked(res::IDC_SETUP_DIGITAL, [this] { Logged("setup-digital", link, board::SetupDigital); });
    OnClicked(res::IDC_CONVERT_A0, [this] {
        ShowReadout(convertA0Text, [](board::Link& on) { return ShownText(Logged("convert-a0", on, board::ConvertA0)); });
    });
    OnClicked(res::IDC_READ_TEMP, [this] {
        ShowReadout(temperatureText, [](board::Link& on) { return ShownText(Logged("read-temp", on, board::ReadTemp)); });
    });
    OnClicked(res::IDC_WRITE_DEFAULT_EE_DATA, [this] { Logged("write-default-ee", link, board::WriteDefaultEeData); });
}

bool CMainPanel::OnInitDialog() {
    dialog::Dialog::OnInitDialog();

    if (dialog::SystemMenu* systemMenu = GetSystemMenu()) {
        const QString aboutMenu = res::LoadString(res::IDS_ABOUTBOX);
        // Without a text for the item the menu is left as it was, separator included.
        if (!aboutMenu.isEmpty()) {
            systemMenu->AppendSeparator();
            systemMenu->AppendItem(res::IDM_ABOUTBOX, aboutMenu);
        }
    }

    SetIcon(panelIcon, true);
    SetIcon(panelIcon, false);

    board::OpenConnection(link);
    return true;
}

void CMainPanel::OnSysCommand(unsigned id) {
    // The low four bits are masked off before the compare, as Win32 programs do with system
    // commands: 0x0013 compares as 0x0010. The About item's id must therefore have those bits
    // clear.
    if ((id & 0xFFF0) == res::IDM_ABOUTBOX) {
        CAboutBox about(this);
        about.DoModal();
        return;
    }
    dialog::Dialog::OnSysCommand(id);
}

void CMainPanel::OnPaint(dialog::PaintContext& dc) {
    if (!IsIconic()) return dialog::Dialog::OnPaint(dc);
    EraseIconBackground(dc);
    const QSize icon = SystemIconSize();
    dc.drawPixmap(MinimisedIconPosition(rect().size(), icon), panelIcon.pixmap(icon));
}

// A failed PullFields has shown its message already; carrying on writes the
// last good number back into the A0 field.
void CMainPanel::ShowReadout(QString& field, TextOperation operation) {
    // The push below writes the bound members back to the controls, so what the operator has typed
    // is pulled in first or it would be lost.
    PullFields();
    field.clear();
    PushFields();
    // The operation runs within this same call, so the cleared field has to be painted before it
    // starts.
    RepaintNow();

    const std::optional<std::string> text = operation(link);
    if (!text) return;

    // Pulled again so that the second push does not undo an edit made since the first.
    PullFields();
    field = QString::fromStdString(*text);
    PushFields();
    RepaintNow();
}

// Unlike ShowReadout this clears nothing beforehand, so a failed read leaves the earlier number
// standing. The pull has to come before the assignment, or it would replace the new value with the
// control's old one.
void CMainPanel::OnReadA0() {
    const std::optional<int> value = records::Logged("read-a0", link, board::ReadA0);
    if (!value) return;

    PullFields();
    a0Value = *value;
    PushFields();
    RepaintNow();
}

}  // namespace panel
