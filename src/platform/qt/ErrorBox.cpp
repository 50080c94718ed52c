/*
 * Shows an error message in a modal box, after ErrorBoxBytes and DisplayText have prepared its
 * text.
 */
#include "platform/qt/ErrorBox.h"

#include "platform/qt/DisplayText.h"
#include "platform/window/ErrorBoxText.h"

#include <QMessageBox>

namespace quarnet {

QString ErrorBoxText(std::string_view message)
{
    return DisplayText(ErrorBoxBytes(message));
}

void ShowErrorBox(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    // Otherwise Qt guesses the format and could render a message that looks like HTML as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace quarnet
