/*
 * Draws a sunken frame and, inside it, a caption on a single line. SetCaption stores a changed
 * text and requests a repaint, which paintEvent answers.
 */
#include "toolkit/qt/Panel.h"

#include "toolkit/qt/CaptionText.h"

#include <QPainter>

namespace quarnet {

TPanel::TPanel(QWidget* parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setFocusPolicy(Qt::NoFocus);
}

void TPanel::SetCaption(const QString& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    setAccessibleName(ParseMnemonics(caption).text);
    update();
}

void TPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (caption_.isEmpty())
        return;
    const QRect area = contentsRect();
    TCaptionText text(caption_, font(), TCaptionText::Lines::Single);
    const QSizeF size = text.LayOut(area.width());
    QPainter painter(this);
    painter.setClipRect(area);
    painter.setPen(palette().color(QPalette::WindowText));
    // A text 60 wide in an area 100 wide starts 20 from its left edge. One larger than the area
    // would start outside it and be cut by the clip.
    const QPointF topLeft(area.left() + (area.width() - size.width()) / 2,
                          area.top() + (area.height() - size.height()) / 2);
    text.Draw(painter, topLeft);
}

} // namespace quarnet
