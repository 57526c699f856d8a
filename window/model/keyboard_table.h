// The keys the main window handles itself, before its standard dialog handling: Ctrl with A, C,
// V or X in an edit box, Ctrl+G (Go to) and Ctrl+L (Go to Line) there too, and Alt with a digit
// or letter anywhere in the window.
#pragma once

#include <span>

#include "window_model.h"

namespace vexmora {

enum class KeyAction {
    SelectAll, // the whole text of the edit box, scrolled to the caret
    Copy,
    Paste,
    Cut,
    Focus,   // the keyboard focus moves to `control`
    Command, // `command` runs, exactly as from its button
};

struct KeyBinding {
    int key; // a main-keyboard digit or letter as its upper-case character
    KeyAction action;
    int control;
    void (WindowModel::*command)();
};

// One key press as the toolkit reports it.
struct KeyPress {
    int key;     // digits and letters as their upper-case character
    bool ctrl;   // either Ctrl key
    bool alt;    // either Alt key
    bool keypad; // the key is on the numeric keypad
};

// A command of the window: the button that runs it and the Alt key that runs it from anywhere
// in the window, the button's caption mnemonic.
struct ButtonCommand {
    int button;
    int key; // as in KeyBinding
    void (WindowModel::*command)();
};

// The one list the buttons are connected from and the Alt keys of the commands are made from.
std::span<const ButtonCommand> ButtonCommandTable();

std::span<const KeyBinding> CtrlKeyTable();
std::span<const KeyBinding> AltKeyTable();

// The binding a key press triggers, or nullptr when it goes to the standard handling. A press
// with Ctrl down is looked up among the Ctrl keys only, and only while the focus is in an edit
// box (`inEditBox`); it never reaches the Alt keys.
const KeyBinding* TranslateKey(const KeyPress& press, bool inEditBox);

} // namespace vexmora
