#pragma once

#include "toolkit/Panel.h"
#include "toolkit/qt/WindowDesign.h"

#include <QFrame>
#include <QString>

namespace quarnet {

// The Qt side of TPanel (toolkit/Panel.h): a QFrame that draws its caption itself.
class TPanel : public QFrame {
    Q_OBJECT

public:
    explicit TPanel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    void SetFont(const TFont& font) { setFont(QtFont(font)); }
    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};

} // namespace quarnet
