/*
 * Shows a named picture in a label, unscaled and anchored at the top left corner.
 */
#include "toolkit/qt/Image.h"

#include <QPixmap>

namespace quarnet {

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
