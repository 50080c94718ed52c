#pragma once

// TGroupBox(title, parent): the classic group box: an etched frame whose top line runs through
// the middle of the title's line, and the title on that line, 8 pixels in, over the box's
// background. It holds controls, which keep the places they are given (the frame takes no
// room from them); Tab goes through them in their place of the window's tab order.
