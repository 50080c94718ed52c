#pragma once

#include <QPushButton>

class QKeyEvent;

namespace quarnet {

// A push button that, as well as Space, takes Return and Enter (without Shift, Ctrl or Alt)
// as a press while it has the focus. It is never a dialog's default button: only the focus
// decides which button a key presses.
class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace quarnet
