/*
 * Makes characters visible that would otherwise draw as nothing or break the line. Each is
 * replaced one for one, so the text keeps its length and positions.
 */
#include "platform/qt/ImageText.h"

namespace quarnet {

namespace {

constexpr char16_t FirstControlPicture = u'\u2400';
constexpr char16_t DeletePicture = u'\u2421';
constexpr char16_t SoftHyphen = u'\u00AD';
constexpr char16_t Hyphen = u'\u2010';

} // namespace

QString ImageText(std::string_view bytes)
{
    return VisibleText(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QString VisibleText(QString text)
{
    for (QChar& character : text) {
        const char16_t code = character.unicode();
        // Control pictures follow the order of the codes: 0x0A becomes U+240A. Delete lies outside
        // that run and has its own case.
        if (code < 0x20)
            character = QChar(static_cast<char16_t>(FirstControlPicture + code));
        else if (code == 0x7F)
            character = QChar(DeletePicture);
        else if (code == SoftHyphen)
            character = QChar(Hyphen);
    }
    return text;
}

} // namespace quarnet
