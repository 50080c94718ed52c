#pragma once

#include <QWidget>
#include <string>

class QCloseEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;

namespace quarnet {

// A window of the program. Closing the application's main form, by Close() or by the
// window's close box, ends the application's message loop.
class TForm : public QWidget {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);

    void Close() { close(); }

    // Raises the creation event; the application does this once the form is built.
    void DoCreate();

    // With this on, the form takes a drop of one local file anywhere on it and then raises
    // FileDropped, once the drop itself is over. Other drops are refused.
    void SetAcceptFiles(bool accept) { setAcceptDrops(accept); }
    const std::string& DroppedFileName() const { return droppedFileName_; }

signals:
    void Created();
    void FileDropped();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::string droppedFileName_;
};

} // namespace quarnet
