#pragma once

// TButton(caption, parent): a push button, its caption centred and clipped, with "&" as a
// mnemonic mark (QuoteMnemonics shows a text literally). SetCaption, SetBounds; OnClick runs as
// an event handler (RunHandler) on a click, on Space, and on Return or Enter (without Shift,
// Ctrl or Alt) while it has the focus, a held key once. No button is ever a default button:
// only the focus decides which button a key presses.
