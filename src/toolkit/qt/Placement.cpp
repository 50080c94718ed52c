/*
 * Moves a window to its place on the active screen by waiting for its show event in an event
 * filter. PlaceWhenShown makes the filter object, which moves the window at the first show and
 * then removes itself.
 */
#include "toolkit/qt/Placement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quarnet {

QScreen* ActiveScreen()
{
    if (const QWidget* active = QApplication::activeWindow())
        return active->screen();
    return QGuiApplication::primaryScreen();
}

namespace {

// Moves its window once, when it is shown: only then is the size of the window's frame known.
class TPlacer : public QObject {
public:
    // The window is the parent, so the placer goes with it even if it is not shown. The screen is
    // taken now, before the window can itself become the active one.
    TPlacer(QWidget& window, TPlacement placement)
        : QObject(&window)
        , placement_(placement)
        , screen_(ActiveScreen())
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            auto& window = static_cast<QWidget&>(*watched);
            window.removeEventFilter(this);
            Place(window);
            // Deferred, because the object is still inside its own event filter.
            deleteLater();
        }
        return false;
    }

private:
    void Place(QWidget& window) const
    {
        const QRect screen = screen_->availableGeometry();
        const QSize frame = window.frameGeometry().size();
        const int freeWidth = screen.width() - frame.width();
        const int freeHeight = screen.height() - frame.height();
        // With 600 free pixels of height, centring leaves 300 above the window and the upper third
        // 200.
        const int top = placement_ == TPlacement::Centred ? freeHeight / 2 : freeHeight / 3;
        window.move(screen.left() + freeWidth / 2, screen.top() + top);
    }

    TPlacement placement_;
    QScreen* screen_;
};

} // namespace

void PlaceWhenShown(QWidget& window, TPlacement placement)
{
    new TPlacer(window, placement);
}

} // namespace quarnet
