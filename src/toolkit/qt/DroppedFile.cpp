#include "toolkit/qt/DroppedFile.h"

#include <QByteArray>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <system_error>

namespace quarnet {

std::optional<std::string> DroppedFile(const QMimeData& data)
{
    if (!data.hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return std::nullopt;
    // The URL's percent-encoded path holds the name's exact bytes, valid UTF-8 or not.
    const QByteArray bytes = QByteArray::fromPercentEncoding(urls.first().path(QUrl::FullyEncoded).toLatin1());
    std::string name = bytes.toStdString();
    std::error_code ignored;
    if (name.empty() || std::filesystem::is_directory(name, ignored))
        return std::nullopt;
    return name;
}

} // namespace quarnet
