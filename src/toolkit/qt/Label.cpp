/*
 * Shows plain text at the top left of a label that widens to fit its caption but is not narrowed
 * by a shorter one.
 */
#include "toolkit/qt/Label.h"

#include <algorithm>

namespace quarnet {

TLabel::TLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::SetCaption(const QString& caption)
{
    setText(caption);
    if (width() < sizeHint().width())
        resize(sizeHint().width(), height());
}

void TLabel::SetBounds(int left, int top, int width, int height)
{
    setGeometry(left, top, std::max(width, sizeHint().width()), height);
}

} // namespace quarnet
