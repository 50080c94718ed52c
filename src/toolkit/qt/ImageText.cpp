/*
 * Decodes raw bytes as Latin-1, then swaps each character in place for its visible form, so the
 * length stays the same.
 */
#include "toolkit/qt/ImageText.h"

#include "toolkit/VisibleText.h"

namespace quarnet {

QString ImageText(std::string_view bytes)
{
    return VisibleText(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QString VisibleText(QString text)
{
    for (QChar& character : text)
        character = QChar(VisibleCharacter(character.unicode()));
    return text;
}

} // namespace quarnet
