/*
 * Decodes bytes as Latin-1; the explicit size keeps embedded zero bytes.
 */
#include "Latin1Text.h"

QString Latin1Text(std::string_view bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
