#pragma once

#include <QString>
#include <QWidget>

namespace quarnet {

// The text of the plain message box: plain text with "&" as a mnemonic mark, wrapped at a
// given width, with "\r", "\n" and "\r\n" each starting a new line.
class TMessageText : public QWidget {
    Q_OBJECT

public:
    TMessageText(const QString& caption, int wrapWidth, QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    int wrapWidth_;
};

} // namespace quarnet
