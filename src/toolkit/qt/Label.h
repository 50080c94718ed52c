#pragma once

#include "toolkit/Label.h"
#include "toolkit/qt/WindowDesign.h"

#include <QLabel>

namespace quarnet {

// The Qt side of TLabel (toolkit/Label.h): to Qt a plain QLabel.
class TLabel : public QLabel {
public:
    explicit TLabel(QWidget* parent);

    void SetCaption(const QString& caption);
    void SetBounds(int left, int top, int width, int height);
};

} // namespace quarnet
