/*
 * Lays the caption out afresh at one fixed wrap width, both to report its size and to paint it, so
 * the two agree while the font is the same.
 */
#include "toolkit/qt/MessageText.h"

#include "toolkit/qt/CaptionText.h"

#include <QPainter>
#include <cmath>

namespace quarnet {

TMessageText::TMessageText(const QString& caption, int wrapWidth, QWidget* parent)
    : QWidget(parent)
    , caption_(caption)
    , wrapWidth_(wrapWidth)
{
    setAccessibleName(ParseMnemonics(caption).text);
}

QSize TMessageText::sizeHint() const
{
    TCaptionText text(caption_, font(), TCaptionText::Lines::Wrapped);
    const QSizeF size = text.LayOut(wrapWidth_);
    // Rounded up, since a dropped fraction could clip the text's edge: 100.2 asks for 101.
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

void TMessageText::paintEvent(QPaintEvent*)
{
    TCaptionText text(caption_, font(), TCaptionText::Lines::Wrapped);
    text.LayOut(wrapWidth_);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    text.Draw(painter, QPointF(0, 0));
}

} // namespace quarnet
