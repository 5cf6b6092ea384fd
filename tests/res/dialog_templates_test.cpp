// Dialog templates 102 and 100 against their rows written out here, number
// for number, independent of the table the program builds them from.

#include "res/dialog_templates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dialog::ControlKind;

// Short names that keep the table narrow. The flags are the program's own constants, so what the
// table checks is which flags a control has, not the bits behind them.
constexpr unsigned kTab = dialog::kTabStop;
constexpr unsigned kDefault = dialog::kDefaultButton;
constexpr unsigned kReadOnly = dialog::kReadOnly;
constexpr unsigned kNoPrefix = dialog::kNoPrefix;

// Filled by position in the table below, so the order of the members matters. A row may stop after
// flags; iconId is then 0, which is what a control without an icon must have.
struct ControlRow {
    int id;
    ControlKind kind;
    std::string caption;
    int x, y, width, height;
    unsigned flags;
    int iconId = 0;
};

// The controls are compared by index, so a control that moves in the tab order fails even if
// nothing else about it changed.
struct TemplateRow {
    const char* name;
    res::DialogId id;
    std::string caption;
    int width, height;
    std::string fontFace;
    int fontPoints;
    unsigned styles;
    std::vector<ControlRow> controls;  // in tab order
};

// In the main panel the edits that show the board ID, the temperature and the converted value are
// read-only; those beside Read A0 and Read A/D Ch5 are not. Just the main panel has kAppWindow.
// The three static controls of the About box share one id, so they can be told apart by position
// alone, and one of them, the icon, has an icon number, 128.
const TemplateRow kTemplates[] = {
    {"main panel", res::IDD_MAIN_PANEL, "Velmora", 190, 154, "MS Sans Serif", 8,
     dialog::kCaption | dialog::kSystemMenu | dialog::kModalFrame | dialog::kAppWindow,
     {
         {1, ControlKind::PushButton, "OK", 154, 7, 29, 14, kTab | kDefault},
         {1000, ControlKind::PushButton, "Make E0 High", 14, 41, 50, 14, kTab},
         {1001, ControlKind::PushButton, "Make E0 Low", 14, 57, 50, 14, kTab},
         {1002, ControlKind::PushButton, "Read A0", 68, 41, 58, 14, kTab},
         {1004, ControlKind::Edit, "", 130, 41, 40, 14, kTab},
         {1024, ControlKind::PushButton, "Get Board ID", 14, 7, 50, 14, kTab},
         {1025, ControlKind::Edit, "", 68, 7, 40, 14, kTab | kReadOnly},
         {1026, ControlKind::PushButton, "Setup A/D", 14, 73, 50, 14, kTab},
         {1027, ControlKind::PushButton, "Read A/D Ch5", 68, 73, 58, 14, kTab},
         {1028, ControlKind::Edit, "", 130, 73, 40, 14, kTab},
         {1029, ControlKind::PushButton, "Setup Digital", 14, 90, 50, 14, kTab},
         {1030, ControlKind::PushButton, "Convert A0", 14, 130, 50, 14, kTab},
         {1031, ControlKind::PushButton, "Read Temp", 94, 130, 50, 14, kTab},
         {1032, ControlKind::Edit, "", 148, 130, 27, 14, kTab | kReadOnly},
         {1033, ControlKind::Edit, "", 68, 130, 22, 14, kTab | kReadOnly},
         {1041, ControlKind::PushButton, "Write Default EE Data", 14, 110, 79, 14, kTab},
     }},
    {"About box", res::IDD_ABOUTBOX, "About Quillane", 235, 55, "MS Sans Serif", 8,
     dialog::kCaption | dialog::kSystemMenu | dialog::kModalFrame,
     {
         {dialog::kIdStatic, ControlKind::StaticIcon, "", 11, 17, 20, 20, 0, 128},
         {dialog::kIdStatic, ControlKind::StaticText, "Quillane Version 1.0", 40, 10, 119, 8, kNoPrefix},
         {dialog::kIdStatic, ControlKind::StaticText, "Test panel for the Torvane board", 40, 25, 119, 8, 0},
         {1, ControlKind::PushButton, "OK", 178, 7, 50, 14, kTab | kDefault},
     }},
};

// To add, move or resize a control, change its row here as well as in the table the program uses.
// The two are kept apart on purpose: comparing that table with itself would show nothing.
TEST(DialogTemplates, MatchTheirRowsNumberForNumber) {
    for (const TemplateRow& row : kTemplates) {
        SCOPED_TRACE(row.name);
        const dialog::DialogTemplate& loaded = res::LoadDialogTemplate(row.id);
        EXPECT_EQ(loaded.id, row.id);
        EXPECT_EQ(loaded.caption, row.caption);
        EXPECT_EQ(loaded.width, row.width);
        EXPECT_EQ(loaded.height, row.height);
        EXPECT_EQ(loaded.font.face, row.fontFace);
        EXPECT_EQ(loaded.font.pointSize, row.fontPoints);
        // Styles are compared as a whole, so a style too many fails just as a missing one does;
        // the same holds for the flags of a control.
        EXPECT_EQ(loaded.styles, row.styles);
        // The rows have no column for the icon loader. It is checked for being there, not for what
        // it loads.
        EXPECT_NE(loaded.loadIcon, nullptr);
        // The loop indexes the loaded controls by the row's count, so a shorter list would be read
        // past its end. On a mismatch the assertion leaves the test, and a template further down
        // the table is not compared.
        ASSERT_EQ(loaded.controls.size(), row.controls.size());
        for (std::size_t i = 0; i < row.controls.size(); ++i) {
            const ControlRow& expected = row.controls[i];
            const dialog::ControlTemplate& control = loaded.controls[i];
            // The index is part of the trace because the id does not single out a static control.
            // A failure reads, for example, control 3, id 1002 "Read A0".
            SCOPED_TRACE("control " + std::to_string(i) + ", id " + std::to_string(expected.id) + " \"" +
                         expected.caption + "\"");
            EXPECT_EQ(control.id, expected.id);
            EXPECT_EQ(control.kind, expected.kind);
            EXPECT_EQ(control.caption, expected.caption);
            EXPECT_EQ(control.rect.x, expected.x);
            EXPECT_EQ(control.rect.y, expected.y);
            EXPECT_EQ(control.rect.width, expected.width);
            EXPECT_EQ(control.rect.height, expected.height);
            EXPECT_EQ(control.flags, expected.flags);
            EXPECT_EQ(control.iconId, expected.iconId);
        }
    }
}

}  // namespace
