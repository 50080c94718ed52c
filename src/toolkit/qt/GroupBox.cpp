/*
 * Paints a sunken one-pixel frame with the title set into its top edge, in place of the style's
 * own group box.
 */
#include "toolkit/qt/GroupBox.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>
#include <algorithm>

namespace quarnet {

namespace {

constexpr int TitleIndent = 8;

} // namespace

TGroupBox::TGroupBox(const QString& title, QWidget* parent)
    : QGroupBox(title, parent)
{
}

void TGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int lineHeight = metrics.height();
    // The frame starts half a text line down, so its top edge runs behind the title's middle: with
    // a line height of 13 and a box 100 high, it starts at 6 and is 94 high.
    const QRect frame(0, lineHeight / 2, width(), height() - lineHeight / 2);
    qDrawShadeRect(&painter, frame, palette(), true, 1, 0);
    const QString caption = title();
    if (caption.isEmpty())
        return;
    // A long title is cut off to leave the indent free on both sides.
    const int titleWidth = std::min(metrics.horizontalAdvance(caption), width() - 2 * TitleIndent);
    const QRect titleArea(TitleIndent, 0, titleWidth, lineHeight);
    // Clears the frame line behind the title, so this must come after the frame and before the
    // text.
    painter.fillRect(titleArea, palette().brush(backgroundRole()));
    style()->drawItemText(&painter, titleArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic,
                          palette(), isEnabled(), caption, foregroundRole());
}

} // namespace quarnet
