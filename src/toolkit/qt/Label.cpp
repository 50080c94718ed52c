#include "toolkit/qt/Label.h"

#include <QPixmap>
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

TImage::TImage(QWidget* parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TImage::LoadPicture(std::string_view name)
{
    setPixmap(QPixmap(PicturePath(name)));
}

} // namespace quarnet
