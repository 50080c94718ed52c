#pragma once

// The window toolkit: what the window program (Unit1, Project1) builds its window from, the same
// names and calls on every platform, so that the program's own code compiles unchanged on each.
// Each control's contract is its header here: Application.h, Form.h, Label.h, Panel.h,
// Button.h, GroupBox.h, ComboBox.h, Image.h, OpenDialog.h, MessageBox.h, ErrorBox.h,
// WalkProgress.h; what both sides do the same lives here too, in plain C++. The build picks
// the side, as it compiles only that side's files: the system's own controls on Windows
// (toolkit/win32), Qt's widgets elsewhere (toolkit/qt); QUARNET_TOOLKIT_CONTROLS names the
// side's header of all its controls.
//
// Both sides offer, in namespace quarnet:
// - TText, the platform's text, joined with "+"; DesignText(utf8) for the design's own words,
//   ImageText(bytes) for bytes from an image (every byte a character, control bytes as their
//   pictures), QuoteMnemonics(text) to show every "&" as itself in a caption, NumberText(n).
// - Controls placed by SetBounds(left, top, width, height) within their parent, in the
//   design's pixels.
// - Every event handler runs to its end; an error that escapes it goes to the error box
//   (RunHandler.h).
// Pictures are named as the files in resources/ (for instance "logo.jpg").
#include "toolkit/Design.h"

#include QUARNET_TOOLKIT_CONTROLS
