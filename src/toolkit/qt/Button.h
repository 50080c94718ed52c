#pragma once

#include "toolkit/Button.h"

#include <QPushButton>
#include <functional>

class QKeyEvent;

namespace quarnet {

// The Qt side of TButton (toolkit/Button.h): a QPushButton that takes Return and Enter too.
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
