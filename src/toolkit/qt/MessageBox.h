#pragma once

#include "toolkit/MessageBox.h"

#include <QDialog>
#include <QString>

class QPushButton;

namespace quarnet {

class TMessageText;

// The Qt side of the plain message box (toolkit/MessageBox.h): the text wrapped at half the
// screen's width.
class TMessageForm : public QDialog {
    Q_OBJECT

public:
    TMessageForm(const QString& caption, const QString& text);

    QString Text() const;
    QPushButton* OkButton() const { return ok_; }

    // Shows the box centred on the screen and waits until it is dismissed.
    void Execute();

private:
    TMessageText* text_;
    QPushButton* ok_;
};

// Shows text in the plain message box and returns when the user has dismissed it.
void ShowMessage(const QString& text);

} // namespace quarnet
