#pragma once

// The window toolkit: what the window program (Unit1, Project1) builds its window from, the same
// names and calls on every platform, so that the program's own code compiles unchanged on each.
// The build picks the platform: QUARNET_WINDOW_WIN32 for the system's own controls on Windows,
// otherwise Qt's widgets.
//
// Both platforms offer, in namespace quarnet:
// - TText, the platform's text, joined with "+"; DesignText(utf8) for the design's own words,
//   ImageText(bytes) for bytes from an image (every byte a character, control bytes as their
//   pictures), QuoteMnemonics(text) to show every "&" as itself in a caption, NumberText(n).
// - TForm: SetCaption, SetIcon(picture), SetFont, SetColor, SetSingleBorder (not resizable;
//   system menu and minimise only), SetClientBounds (screen place and client size),
//   SetTabOrder, SetAcceptFiles with DroppedFileName, Close, and the events OnCreate and
//   OnDragDrop.
// - Controls placed by SetBounds(left, top, width, height) within their parent: TLabel (grows
//   to the right to hold its caption), TPanel (lowered bevel, one centred line, SetFont),
//   TButton (OnClick), TGroupBox, TComboBox (a choose-only list of raw bytes, OnChange),
//   TImage (a picture of the program's resources, unscaled at the top-left corner).
// - TOpenDialog (SetFilter "description|patterns", Execute, Choose, FileNameBytes, FileTitle),
//   ShowMessage (the plain message box), TWalkProgress (a long walk's box with Cancel) and
//   the application object with its default error box (Application, TApplication).
// Every event handler runs to its end; an error that escapes it goes to the error box.
// Pictures are named as the files in resources/ (for instance "logo.jpg").
#include "toolkit/Design.h"

#if defined(QUARNET_WINDOW_WIN32)
#include "toolkit/win32/Controls.h"
#else
#include "toolkit/qt/Controls.h"
#endif
