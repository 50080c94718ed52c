#include "Form.h"

#include "Application.h"

#include <QCloseEvent>

TForm::TForm(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
}

void TForm::DoCreate()
{
    emit Created();
}

void TForm::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}
