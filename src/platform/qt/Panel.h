#pragma once

#include <QFrame>
#include <QString>

namespace quarnet {

// A panel with a lowered bevel that shows one line of plain text, centred and clipped at
// its edges, with "&" as a mnemonic mark. It takes no focus.
class TPanel : public QFrame {
    Q_OBJECT

public:
    explicit TPanel(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};

} // namespace quarnet
