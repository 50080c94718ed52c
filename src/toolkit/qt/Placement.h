#pragma once

class QScreen;
class QWidget;

namespace quarnet {

// The screen of the active window, or the primary screen when no window of ours is active.
QScreen* ActiveScreen();

enum class TPlacement {
    Centred,    // centred on the screen
    UpperThird, // centred across, its top at one third of the free height
};

// Places a top-level window, frame included, on the active screen when it is next shown.
void PlaceWhenShown(QWidget& window, TPlacement placement);

} // namespace quarnet
