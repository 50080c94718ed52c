/*
 * Turns Qt's close and drag events into the form's own behaviour. Closing the main form terminates
 * the application, and a dropped file is stored and then announced through FileDropped. Drag
 * enter, drag move and drop put the same question to DroppedFile, so a drag refused on the way in
 * is judged alike at the end.
 */
#include "platform/qt/Form.h"

#include "platform/qt/Application.h"
#include "platform/qt/DroppedFile.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMetaObject>
#include <optional>

namespace quarnet {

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
    // Other forms just close; the application object may also be null here.
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

void TForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && DroppedFile(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TForm::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData() && DroppedFile(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TForm::dropEvent(QDropEvent* event)
{
    const std::optional<std::string> file = event->mimeData() ? DroppedFile(*event->mimeData()) : std::nullopt;
    if (!file) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Stored before the signal is queued, because FileDropped carries no name and a receiver has
    // to ask DroppedFileName().
    droppedFileName_ = *file;
    // The handler may bring up a box; it waits until the drop has been answered to the
    // program the file came from.
    QMetaObject::invokeMethod(this, &TForm::FileDropped, Qt::QueuedConnection);
}

} // namespace quarnet
