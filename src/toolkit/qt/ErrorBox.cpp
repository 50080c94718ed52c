#include "toolkit/qt/ErrorBox.h"

#include "toolkit/qt/DisplayText.h"
#include "toolkit/ErrorBoxText.h"

#include <QMessageBox>

namespace quarnet {

std::optional<QString> ErrorBoxText(const std::exception& error)
{
    const std::optional<std::string> text = ErrorBoxMessage(error);
    if (!text)
        return std::nullopt;
    return DisplayText(*text);
}

void ShowErrorBox(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace quarnet
