#pragma once

// TPanel(parent): a panel with a lowered bevel that shows one line of plain text, centred and
// clipped at its edges, with "&" as a mnemonic mark. Caption, SetCaption, SetFont, SetBounds.
// It takes no focus.
