/*
 * Holds the layouts of the main panel and the About box as tables, which LoadDialogTemplate hands
 * out by number. Button and Edit fill in what such controls share, so a table row gives only
 * number, text, place and extra flags. Each template is a function-local static, built on the
 * first request and kept until the program ends, so the references handed out stay valid and
 * callers own nothing.
 */
#include "res/dialog_templates.h"

#include "res/icons.h"
#include "res/resource_ids.h"

namespace res {
namespace {

using dialog::ControlKind;
using dialog::ControlTemplate;
using dialog::DialogRect;
using dialog::DialogTemplate;

// Used by both templates, so a change here changes both dialogs.
constexpr dialog::FontTemplate kDialogFont{"MS Sans Serif", 8};

// The tab stop is added to whatever flags are passed, so a default button needs to name only
// kDefaultButton.
ControlTemplate Button(int id, const char* caption, DialogRect rect, unsigned flags = 0) {
    return {.id = id, .kind = ControlKind::PushButton, .caption = caption, .rect = rect,
            .flags = flags | dialog::kTabStop};
}

// An edit field has no caption of its own, so each must bring an accessible name to be told apart
// by assistive tools.
ControlTemplate Edit(int id, DialogRect rect, const char* accessibleName, unsigned flags = 0) {
    return {.id = id, .kind = ControlKind::Edit, .rect = rect, .flags = flags | dialog::kTabStop,
            .accessibleName = accessibleName};
}

// Every control is a tab stop; tab order is table order.
const DialogTemplate& MainPanel() {
    // A rectangle is left, top, width and height: the OK button starts at 154 and is 29 wide, so
    // it ends at 183 and leaves 7 of the panel's 190. Insert a new control where the Tab key
    // should reach it, not simply at the end.
    static const DialogTemplate panel{
        .id = IDD_MAIN_PANEL,
        .caption = "Velmora",
        .width = 190,
        .height = 154,
        .font = kDialogFont,
        .styles = dialog::kCaption | dialog::kSystemMenu | dialog::kModalFrame | dialog::kAppWindow,
        .controls = {
            Button(IDOK, "OK", {154, 7, 29, 14}, dialog::kDefaultButton),
            Button(IDC_MAKE_E0_HIGH, "Make E0 High", {14, 41, 50, 14}),
            Button(IDC_MAKE_E0_LOW, "Make E0 Low", {14, 57, 50, 14}),
            Button(IDC_READ_A0, "Read A0", {68, 41, 58, 14}),
            Edit(IDC_A0_VALUE, {130, 41, 40, 14}, "A0 value"),
            Button(IDC_GET_BOARD_ID, "Get Board ID", {14, 7, 50, 14}),
            Edit(IDC_BOARD_ID, {68, 7, 40, 14}, "Board ID", dialog::kReadOnly),
            Button(IDC_SETUP_AD, "Setup A/D", {14, 73, 50, 14}),
            Button(IDC_READ_AD_CH5, "Read A/D Ch5", {68, 73, 58, 14}),
            Edit(IDC_AD_CH5, {130, 73, 40, 14}, "A/D Ch5"),
            Button(IDC_SETUP_DIGITAL, "Setup Digital", {14, 90, 50, 14}),
            Button(IDC_CONVERT_A0, "Convert A0", {14, 130, 50, 14}),
            Button(IDC_READ_TEMP, "Read Temp", {94, 130, 50, 14}),
            Edit(IDC_TEMPERATURE, {148, 130, 27, 14}, "Temperature", dialog::kReadOnly),
            Edit(IDC_CONVERT_A0_VALUE, {68, 130, 22, 14}, "Convert A0", dialog::kReadOnly),
            Button(IDC_WRITE_DEFAULT_EE_DATA, "Write Default EE Data", {14, 110, 79, 14}),
        },
        .loadIcon = LoadIcon,
    };
    return panel;
}

// Only the OK button is made by Button and so is a tab stop; the icon and the two texts set no
// such flag. The icon is named by number and fetched through `loadIcon`, which gives a null icon
// for any number but IDR_MAINFRAME.
const DialogTemplate& AboutBox() {
    static const DialogTemplate about{
        .id = IDD_ABOUTBOX,
        .caption = "About Quillane",
        .width = 235,
        .height = 55,
        .font = kDialogFont,
        .styles = dialog::kCaption | dialog::kSystemMenu | dialog::kModalFrame,
        .controls = {
            {.kind = ControlKind::StaticIcon, .rect = {11, 17, 20, 20}, .accessibleName = "Quillane icon",
             .iconId = IDR_MAINFRAME},
            {.kind = ControlKind::StaticText, .caption = "Quillane Version 1.0", .rect = {40, 10, 119, 8},
             .flags = dialog::kNoPrefix},
            {.kind = ControlKind::StaticText, .caption = "Test panel for the Torvane board",
             .rect = {40, 25, 119, 8}},
            Button(IDOK, "OK", {178, 7, 50, 14}, dialog::kDefaultButton),
        },
        .loadIcon = LoadIcon,
    };
    return about;
}

}  // namespace

// A new DialogId without its case here is a warning, and so an error in the
// build that runs the tests.
const dialog::DialogTemplate& LoadDialogTemplate(DialogId id) {
    // Adding a `default` label would silence the warning for a case left out.
    switch (id) {
        case IDD_MAIN_PANEL: return MainPanel();
        // Leaves the switch for the return below, so a number outside the enum gets the About box
        // too and a reference always comes back.
        case IDD_ABOUTBOX: break;
    }
    return AboutBox();
}

}  // namespace res
