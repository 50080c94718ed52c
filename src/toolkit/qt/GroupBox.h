#pragma once

#include <QGroupBox>

class QPaintEvent;

namespace quarnet {

// A group box drawn the classic way: an etched frame whose top line runs through the middle
// of the title's line, and the title on that line, 8 pixels in, over the box's background.
// The frame takes no room from the children: they keep the places they are given.
class TGroupBox : public QGroupBox {
    Q_OBJECT

public:
    explicit TGroupBox(const QString& title, QWidget* parent = nullptr);

    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quarnet
