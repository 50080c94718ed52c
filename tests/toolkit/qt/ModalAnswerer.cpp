#include "ModalAnswerer.h"

#include "toolkit/qt/MessageBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

using namespace quarnet;

TModalAnswerer::TModalAnswerer()
{
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, &TModalAnswerer::Poll);
    timer_.start();
}

void TModalAnswerer::Poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    // A long walk's progress box is the test's own to answer, or to leave alone.
    if (busy_ || !modal || !modal->isVisible() || modal == answered_ || qobject_cast<QProgressDialog*>(modal))
        return;
    busy_ = true;
    answered_ = modal;
    if (qobject_cast<QFileDialog*>(modal))
        AnswerDialog(modal);
    else
        AnswerBox(modal);
    busy_ = false;
}

void TModalAnswerer::AnswerDialog(QWidget* dialog)
{
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (dialogAnswers_.empty() || !buttons || !edit) {
        dialog->close(); // not expected: let the test fail rather than hang
        return;
    }
    const std::optional<QString> answer = dialogAnswers_.front();
    dialogAnswers_.pop_front();
    ++dialogsAnswered_;
    if (answer && !answer->isNull()) {
        // Typed as a user would, from the folder the dialog shows.
        auto* files = static_cast<QFileDialog*>(dialog);
        // Typing replaces the file the dialog came up with only while the name field has the focus.
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog))
            qWarning("the file dialog did not become active");
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, files->directory().relativeFilePath(*answer));
        // Like a user, dismiss the list of suggestions before going for the button.
        if (edit->completer() && edit->completer()->popup()->isVisible())
            QTest::keyClick(edit->completer()->popup(), Qt::Key_Escape);
    }
    QPushButton* button = buttons->button(answer ? QDialogButtonBox::Open : QDialogButtonBox::Cancel);
    // Qt's dialog may first step into a folder the typing selected, as it would for a user.
    for (int click = 0; button && click < 3 && dialog->isVisible(); ++click)
        QTest::mouseClick(button, Qt::LeftButton);

    if (dialog->isVisible())
        dialog->close();
}

void TModalAnswerer::AnswerBox(QWidget* box)
{
    TBoxSeen seen;
    seen.title = box->windowTitle();
    QAbstractButton* ok = nullptr;
    if (auto* message = qobject_cast<TMessageForm*>(box)) {
        seen.kind = TBoxSeen::Kind::Message;
        seen.text = message->Text();
        ok = message->OkButton();
    } else if (auto* error = qobject_cast<QMessageBox*>(box)) {
        seen.kind = error->icon() == QMessageBox::Critical ? TBoxSeen::Kind::Error : TBoxSeen::Kind::Other;
        seen.text = error->text();
        ok = error->button(QMessageBox::Ok);
    }
    boxes_.append(seen);
    if (WhileUp)
        WhileUp(static_cast<int>(boxes_.size()) - 1);
    if (ok)
        QTest::mouseClick(ok, Qt::LeftButton);
    if (box->isVisible())
        box->close();
}
