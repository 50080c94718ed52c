#pragma once

#include "toolkit/qt/WindowDesign.h"

#include <QLabel>

namespace quarnet {

// A label: one line of plain text at the top left of its place. It keeps its place and grows
// to the right when the font's text is wider than the room it is given. To Qt it is a plain
// QLabel.
class TLabel : public QLabel {
public:
    explicit TLabel(QWidget* parent);

    void SetCaption(const QString& caption);
    void SetBounds(int left, int top, int width, int height);
};

// An image control: a picture of the program's resources, drawn unscaled at its top-left
// corner; the rest of its place shows the parent's background. To Qt it is a plain QLabel.
class TImage : public QLabel {
public:
    explicit TImage(QWidget* parent);

    void LoadPicture(std::string_view name);
    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }
};

} // namespace quarnet
