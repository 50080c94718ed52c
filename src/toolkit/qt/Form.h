#pragma once

#include "toolkit/Form.h"
#include "toolkit/qt/WindowDesign.h"

#include <QWidget>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

class QCloseEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;

namespace quarnet {

// The Qt side of TForm (toolkit/Form.h): a top-level QWidget.
class TForm : public QWidget {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);

    void Close() { close(); }

    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    void SetIcon(std::string_view picture);
    void SetFont(const TFont& font) { setFont(QtFont(font)); }
    void SetColor(TColor colour);
    // A border that cannot be resized, with the system menu and minimise, but no maximise.
    void SetSingleBorder();
    // The window's place on the screen and the size of its inside.
    void SetClientBounds(int left, int top, int width, int height);
    // The order in which Tab goes through the controls, from the first.
    void SetTabOrder(std::initializer_list<QWidget*> controls);

    // The creation event, which the application raises once the form is built (DoCreate).
    std::function<void()> OnCreate;
    void DoCreate();

    // With this on, the form takes a drop of one local file anywhere on it and then raises
    // OnDragDrop, once the drop itself is over. Other drops are refused.
    void SetAcceptFiles(bool accept) { setAcceptDrops(accept); }
    const std::string& DroppedFileName() const { return droppedFileName_; }
    std::function<void()> OnDragDrop;

    // Runs a handler once the message loop has taken up what was asked of it before.
    void Post(std::function<void()> handler);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::string droppedFileName_;
};

} // namespace quarnet
