/*
 * Describes, as constant tables, the controls of the main window and of the about box; the tables
 * stay in an anonymous namespace and are reached only through the two templates at the end. Each
 * row gives a control's id, kind, caption, position, size, style flags and, on some labels, a
 * buddy id, with 0 elsewhere. Many rows share IdcStatic, so those controls cannot be told apart by
 * id. The trailing numbers count rows: 33 in the main table and 6 in the about table. Each of the
 * two radio sets is a StyleGroup row followed by two StyleNone rows, and styles combine with
 * bitwise or, as on the bytes-per-line edit.
 */
#include "dialog_template.h"

#include "window_host.h"

namespace vexmora {

namespace {

using K = ControlKind;

// clang-format off
constexpr ControlTemplate MainControls[] = {
//   id                    kind              caption                          x    y    cx   cy   style                       buddy
    {IdcOpcode,            K::Edit,          "",                              7,   75,  477, 101, StyleMultiline,             0},              //  0
    {IdcDisassemble,       K::Edit,          "",                              7,   193, 477, 155, StyleMultiline,             0},              //  1
    {IdcStatic,            K::Label,         "Opcode(&1)",                    7,   63,  41,  8,   StyleNone,                  IdcOpcode},      //  2
    {IdcStatic,            K::Label,         "Disassemble(&2)",               7,   181, 63,  8,   StyleNone,                  IdcDisassemble}, //  3
    {IdcOpen,              K::PushButton,    "&Open",                         7,   7,   50,  14,  StyleNone,                  0},              //  4
    {IdcSaveAs,            K::PushButton,    "&Save As...",                   60,  7,   50,  14,  StyleNone,                  0},              //  5
    {IdcAssemble,          K::PushButton,    "&Assemble",                     60,  25,  50,  14,  StyleNone,                  0},              //  6
    {IdcCodeOnly,          K::CheckBox,      "Code Only",                     216, 22,  49,  10,  StyleNone,                  0},              //  7
    {IdcStatic,            K::GroupBox,      "Disassemble Method and Option", 127, 7,   168, 61,  StyleNone,                  0},              //  8
    {IdcMethodEngine,      K::RadioButton,   "Libdasm",                       141, 21,  42,  10,  StyleGroup,                 0},              //  9
    {IdcMethodDistorm,     K::RadioButton,   "Distdasm",                      141, 35,  45,  10,  StyleNone,                  0},              // 10
    {IdcMethodLibdasm,     K::RadioButton,   "DisasmEngine",                  141, 49,  61,  10,  StyleNone,                  0},              // 11
    {IdcDisassembleButton, K::PushButton,    "&Disassemble",                  7,   24,  50,  14,  StyleNone,                  0},              // 12
    {IdcStatic,            K::GroupBox,      "Assemble",                      300, 7,   184, 60,  StyleNone,                  0},              // 13
    {IdcHexEscaped,        K::RadioButton,   "\\x80\\xFF...",                 307, 21,  74,  10,  StyleGroup,                 0},              // 14
    {IdcHexPacked,         K::RadioButton,   "80FFCDE0...",                   307, 35,  57,  10,  StyleNone,                  0},              // 15
    {IdcHexSpaced,         K::RadioButton,   "80 FF CD E0...",                306, 49,  63,  10,  StyleNone,                  0},              // 16
    {IdcBytesPerLine,      K::Edit,          "",                              450, 36,  21,  12,  StyleNumber | StyleRight,   0},              // 17
    {IdcStatic,            K::Label,         "Bytes per line:",               387, 38,  61,  8,   StyleNone,                  IdcBytesPerLine},// 18
    {IdcMakeUpper,         K::CheckBox,      "Make Upper",                    386, 23,  56,  10,  StyleNone,                  0},              // 19
    {IdcEventLog,          K::ListView,      "",                              7,   355, 477, 70,  StyleNone,                  0},              // 20
    {IdcStripGenius,       K::PushButton,    "S&trip Genius",                 366, 178, 56,  14,  StyleNone,                  0},              // 21
    {IdcStripColumns,      K::Edit,          "",                              437, 180, 24,  12,  StyleNone,                  0},              // 22
    {IdcStatic,            K::Label,         "To",                            424, 182, 12,  8,   StyleNone,                  0},              // 23
    {IdcReload,            K::PushButton,    "&Reload",                       7,   41,  50,  14,  StyleNone,                  0},              // 24
    {IdcStatic,            K::Label,         "rows",                          464, 182, 20,  8,   StyleNone,                  0},              // 25
    {IdcStatic,            K::Label,         "Initial Offset: 0x",            84,  181, 76,  8,   StyleNone,                  IdcInitialOffset},//26
    {IdcInitialOffset,     K::Edit,          "",                              157, 179, 37,  12,  StyleNone,                  0},              // 27
    {IdcStatic,            K::Label,         "Start from:",                   216, 40,  50,  8,   StyleNone,                  IdcStartFrom},   // 28
    {IdcStartFrom,         K::Edit,          "",                              224, 51,  37,  12,  StyleNone,                  0},              // 29
    {IdcStatic,            K::Label,         "(Only Libdasm mode)",           195, 181, 80,  8,   StyleNone,                  0},              // 30
    {IdcStatic,            K::Label,         "0x",                            215, 53,  8,   8,   StyleNone,                  0},              // 31
    {IdcAbout,             K::PushButton,    "A&bout",                        60,  42,  50,  14,  StyleNone,                  0},              // 32
};
// clang-format on

// clang-format off
constexpr ControlTemplate AboutControls[] = {
//   id         kind                  caption             x    y   cx   cy  style          buddy
    {IdcStatic, K::Icon,              "",                 11,  17, 20,  20, StyleNone,     0}, // 0
    {IdcStatic, K::Label,             AboutAuthorText,    40,  25, 165, 8,  StyleNoPrefix, 0}, // 1
    {IdcOk,     K::DefaultPushButton, "OK",               274, 7,  50,  38, StyleNone,     0}, // 2
    {IdcStatic, K::Label,             AboutVersionText,   40,  10, 169, 8,  StyleNoPrefix, 0}, // 3
    {IdcStatic, K::Label,             AboutCreditsText1,  7,   52, 317, 33, StyleNoPrefix, 0}, // 4
    {IdcStatic, K::Label,             AboutCreditsText2,  7,   77, 317, 24, StyleNoPrefix, 0}, // 5
};
// clang-format on

} // namespace

// The window size is the extent of the controls plus a margin. The widest rows start at x 7 with
// cx 477 and end at 484, 7 short of 491. The event list starts at y 355 with cy 70 and ends at
// 425, 9 short of 434. A control moved or grown past these edges would lie outside 491 by 434
// unless these numbers rise with it.
const DialogTemplate MainDialogTemplate = {"Vexmora", 491, 434, "Lucida Console", 9, MainControls};
// The same margins hold here. The OK button (x 274, cx 50) ends at 324, 7 short of 331, and the
// last credits label (y 77, cy 24) ends at 101, 7 short of 108. The font size is 8, where the main
// window uses 9.
const DialogTemplate AboutDialogTemplate = {"About Vexmora",  331, 108,
                                            "Lucida Console", 8,   AboutControls};

} // namespace vexmora
