#pragma once

#include "toolkit/Image.h"
#include "toolkit/qt/WindowDesign.h"

#include <QLabel>
#include <string_view>

namespace quarnet {

// The Qt side of TImage (toolkit/Image.h): to Qt a plain QLabel.
class TImage : public QLabel {
public:
    explicit TImage(QWidget* parent);

    void LoadPicture(std::string_view name);
    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }
};

} // namespace quarnet
