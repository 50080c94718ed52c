#pragma once

#include <QWidget>

class QCloseEvent;

// A window of the program. Closing the application's main form, by Close() or by the
// window's close box, ends the application's message loop.
class TForm : public QWidget {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);

    void Close() { close(); }

    // Raises the creation event; the application does this once the form is built.
    void DoCreate();

signals:
    void Created();

protected:
    void closeEvent(QCloseEvent* event) override;
};
