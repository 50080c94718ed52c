/*
 * Turns the design's UTF-8 strings, counts and font description into Qt values; font heights are
 * taken as pixels, and picture names become resource paths under one prefix.
 */
#include "toolkit/qt/WindowDesign.h"

namespace quarnet {

QString DesignText(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString NumberText(std::uint64_t number)
{
    return QString::number(number);
}

QFont QtFont(const TFont& font)
{
    QFont result(DesignText(font.Name));
    result.setStyleHint(QFont::SansSerif);
    result.setPixelSize(font.Height);
    result.setBold(font.Bold);
    return result;
}

QString PicturePath(std::string_view name)
{
    return QStringLiteral(":/quarnet/") + DesignText(name);
}

} // namespace quarnet
