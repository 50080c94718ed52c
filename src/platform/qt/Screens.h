#pragma once

class QScreen;

// The screen of the active window, or the primary screen when no window of ours is active.
QScreen* ActiveScreen();
