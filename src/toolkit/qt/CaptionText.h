#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTextLayout>

class QPainter;

namespace quarnet {

// A caption with mnemonic marks as Qt's text (ParseCaption, toolkit/Mnemonics.h).
struct TMnemonicText {
    QString text;             // what is drawn
    QList<int> underlined;    // positions in text drawn underlined
};

TMnemonicText ParseMnemonics(const QString& caption);

// The caption that shows text literally (QuoteCaption).
QString QuoteMnemonics(const QString& text);

// A caption laid out in one font, either as one line (line breaks show as spaces) or
// wrapped into lines no wider than a given width, where "\r", "\n" and "\r\n" each start
// a new line and words longer than the width are broken.
class TCaptionText {
public:
    enum class Lines { Single, Wrapped };

    TCaptionText(const QString& caption, const QFont& font, Lines lines);
    TCaptionText(const TCaptionText&) = delete;
    TCaptionText& operator=(const TCaptionText&) = delete;

    // Lays the text out and returns the size it takes. A single line ignores the width.
    QSizeF LayOut(qreal width);
    void Draw(QPainter& painter, const QPointF& topLeft) const;

private:
    Lines lines_;
    QTextLayout layout_;
};

} // namespace quarnet
