#pragma once

#include <QPushButton>
#include <functional>

class QKeyEvent;

namespace quarnet {

// A push button that, as well as Space, takes Return and Enter (without Shift, Ctrl or Alt)
// as a press while it has the focus. It is never a dialog's default button: only the focus
// decides which button a key presses.
class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(const QString& caption, QWidget* parent = nullptr);

    void SetCaption(const QString& caption) { setText(caption); }
    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

    // The click event, run as an event handler.
    std::function<void()> OnClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace quarnet
