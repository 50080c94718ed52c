/*
 * Turns Qt's click signal into OnClick and sends Return and Enter through the same signal, so
 * mouse and keyboard reach the handler by one path.
 */
#include "toolkit/qt/Button.h"

#include "toolkit/qt/ConnectHandler.h"

#include <QKeyEvent>

namespace quarnet {

TButton::TButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick)
            RunHandler(OnClick);
    });
}

void TButton::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that bit is masked out first; Ctrl+Enter still
    // goes to QPushButton.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A held key presses once.
        if (!event->isAutoRepeat())
            click();
        // Accepted for a repeat too, so a held key does not travel on to the parent.
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace quarnet
