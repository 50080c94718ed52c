#include "platform/qt/ErrorBox.h"

#include "platform/qt/DisplayText.h"

#include <QMessageBox>
#include <string>

namespace quarnet {

QString ErrorBoxText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return DisplayText(text);
}

void ShowErrorBox(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace quarnet
