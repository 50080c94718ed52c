#pragma once

// TForm: a window of the program, made hidden; the application shows its main form (Run).
// - SetCaption, SetIcon(picture), SetFont, SetColor, SetSingleBorder (not resizable; the
//   system menu and minimise only), SetClientBounds (its place on the screen and the size of
//   its inside), SetTabOrder (the order in which Tab goes through the controls, from the
//   first, which has the focus when the window first comes up).
// - Close(): closing the application's main form, by Close() or by the window's close box,
//   ends the application's message loop.
// - OnCreate: the creation event, which the application raises once the form is built.
// - SetAcceptFiles(true): the form takes a drop of one local file (not a folder, not several)
//   anywhere on it and raises OnDragDrop once the drop itself is over; DroppedFileName() holds
//   its name's bytes. Other drops are refused.
// - Post(handler): runs the handler as an event handler once the message loop has taken up
//   what was asked of it before (the program opens a file named on its command line so, after
//   the window is shown).
