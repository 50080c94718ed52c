#pragma once

// What the toolkit's contract tests do to the real controls, as a user would, and what they
// read back from the screen. Each side has its own (qt/Driver.cpp, win32/Driver.cpp), and its
// own main: the toolkit started, the application object made and titled TestTitle, then the
// tests.
#include "toolkit/Window.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quarnet::contract {

inline constexpr char TestTitle[] = "Toolkit contract";

// A control's pixels as drawn, 0xRRGGBB each, row by row.
struct TPixels {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Rgb;

    std::uint32_t At(int x, int y) const { return Rgb[static_cast<std::size_t>(y * Width + x)]; }
};

enum class TKey { Up, Down, Backspace };

// Lets the toolkit take up what is pending: painting, posted handlers, notifications.
void ServeEvents();
// Shows the form (and its controls) and waits until it is drawn.
void Show(TForm& form);
// Gives the control the keyboard focus.
void Focus(TWinControl& control);
// A key pressed and released on the focused list.
void Press(TComboBox& list, TKey key);
// Text typed into the focused list, each character its own key, one right after the other.
void Type(TComboBox& list, const std::u16string& text);
// A click on the button.
void Click(TButton& button);
// How many entries the system's list holds, as its views see them.
int ShownEntries(TComboBox& list);
// The control as it is drawn now.
TPixels Grab(TWinControl& control);

// A message or error box as it came up.
struct TBoxSeen {
    bool Error = false;
    std::string Caption; // UTF-8
    std::string Text;    // UTF-8
};

// The box of a long walk (TWalkProgress) as it is up now: its caption and label; none when no
// such box is up.
std::optional<TBoxSeen> WalkBox();
// Cancel in the box of a long walk, clicked.
void CancelWalk();

// Runs action, and answers every box that comes up meanwhile with OK, as a user would;
// returns the boxes in the order they came.
std::vector<TBoxSeen> AnsweringBoxes(const std::function<void()>& action);

} // namespace quarnet::contract
