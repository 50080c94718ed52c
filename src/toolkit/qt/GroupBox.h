#pragma once

#include "toolkit/GroupBox.h"

#include <QGroupBox>

class QPaintEvent;

namespace quarnet {

// The Qt side of TGroupBox (toolkit/GroupBox.h): a QGroupBox drawn the classic way.
class TGroupBox : public QGroupBox {
    Q_OBJECT

public:
    explicit TGroupBox(const QString& title, QWidget* parent = nullptr);

    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quarnet
