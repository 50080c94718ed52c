/*
 * Builds a modal box of wrapped text above a centred OK button and runs it until it is dismissed.
 * ShowMessage makes the form on the stack; Execute asks for the placement before exec, because the
 * placement acts on the show event.
 */
#include "toolkit/qt/MessageBox.h"

#include "toolkit/qt/Application.h"
#include "toolkit/qt/MessageText.h"
#include "toolkit/qt/Placement.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace quarnet {

namespace {

int WrapWidth()
{
    // On a screen 1920 pixels wide the text wraps at 960.
    return ActiveScreen()->geometry().width() / 2;
}

} // namespace

TMessageForm::TMessageForm(const QString& caption, const QString& text)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , text_(new TMessageText(text, WrapWidth(), this))
    , ok_(new QPushButton(QStringLiteral("OK"), this))
{
    setWindowTitle(caption);
    setModal(true);
    ok_->setDefault(true);
    ok_->setMinimumWidth(75);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    // The window keeps to the layout's size hint, so the wrapped text decides the box's size and
    // the user cannot change it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->setSpacing(14);
    layout->addWidget(text_);
    layout->addLayout(buttons);
}

QString TMessageForm::Text() const
{
    return text_->Caption();
}

void TMessageForm::Execute()
{
    PlaceWhenShown(*this, TPlacement::Centred);
    ok_->setFocus();
    exec();
}

void ShowMessage(const QString& text)
{
    TMessageForm box(Application ? Application->Title() : QCoreApplication::applicationName(), text);
    box.Execute();
}

} // namespace quarnet
