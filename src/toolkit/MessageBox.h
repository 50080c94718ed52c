#pragma once

// ShowMessage(text): the plain message box: the application's title as caption, no icon, the
// text (with "&" as a mnemonic mark, which the box takes out), one OK button that answers both
// Enter and Esc. Returns when the user has dismissed it.
