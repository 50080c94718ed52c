/*
 * Maps the form's settings onto a top-level widget and turns Qt's events into the form's own. Drag
 * events are accepted only if DroppedFile finds a file; a drop stores its name and queues
 * OnDragDrop, which can read it through DroppedFileName. Closing the main form also ends the
 * application.
 */
#include "toolkit/qt/Form.h"

#include "toolkit/qt/Application.h"
#include "toolkit/qt/ConnectHandler.h"
#include "toolkit/qt/DroppedFile.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QIcon>
#include <QPalette>
#include <utility>
#include <QMetaObject>
#include <optional>

namespace quarnet {

TForm::TForm(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
}

void TForm::SetIcon(std::string_view picture)
{
    setWindowIcon(QIcon(PicturePath(picture)));
}

void TForm::SetColor(TColor colour)
{
    QPalette colours = palette();
    switch (colour) {
    case TColor::BtnFace:
        // The window role takes the button colour, and the other roles stay as they were.
        colours.setColor(QPalette::Window, colours.color(QPalette::Button));
        break;
    }
    setPalette(colours);
    setAutoFillBackground(true);
}

void TForm::SetSingleBorder()
{
    // Changing the flags hides a window that is already visible, so this belongs before the form
    // is shown.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
}

void TForm::SetClientBounds(int left, int top, int width, int height)
{
    // Fixing the size sets the minimum and maximum too, so the layout cannot resize the form
    // either.
    setFixedSize(width, height);
    move(left, top);
}

void TForm::SetTabOrder(std::initializer_list<QWidget*> controls)
{
    // Qt takes the order in pairs: A, B, C becomes A before B, then B before C. An empty list or a
    // single control changes nothing.
    QWidget* before = nullptr;
    for (QWidget* control : controls) {
        if (before)
            setTabOrder(before, control);
        before = control;
    }
}

void TForm::DoCreate()
{
    if (OnCreate)
        RunHandler(OnCreate);
}

void TForm::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Closing another form leaves the application running, as does closing one before Application
    // is set.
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
    // Qt asks again as the pointer moves, so the answer must match the one given on entry.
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
    // Stored before the call is queued, so the name is in place when OnDragDrop runs. A later drop
    // replaces it.
    droppedFileName_ = *file;
    // The handler may bring up a box; it waits until the drop has been answered to the
    // program the file came from.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (OnDragDrop)
                RunHandler(OnDragDrop);
        },
        Qt::QueuedConnection);
}

void TForm::Post(std::function<void()> handler)
{
    PostHandler(this, std::move(handler));
}

} // namespace quarnet
