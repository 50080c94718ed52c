/*
 * Shows errors in a modal box, converting raw message bytes to displayable text first.
 */
#include "toolkit/qt/ErrorBox.h"

#include "toolkit/qt/Application.h"
#include "toolkit/qt/DisplayText.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace quarnet {

void ShowErrorMessage(const std::string& message)
{
    // Errors can come before the TApplication exists; Qt's application name then serves as the
    // caption.
    ShowErrorBox(Application ? Application->Title() : QCoreApplication::applicationName(), DisplayText(message));
}

void ShowErrorBox(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    // Otherwise Qt could take a message containing tags for rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace quarnet
