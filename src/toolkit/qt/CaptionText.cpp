/*
 * Turns captions with mnemonic marks into text that can be measured and painted. The constructor
 * parses the marks, replaces the line breaks and sets font, wrapping and underlines; LayOut then
 * creates the lines that Draw paints. LayOut must therefore run before Draw, and again when the
 * width changes.
 */
#include "toolkit/qt/CaptionText.h"

#include "toolkit/Mnemonics.h"

#include <QPainter>
#include <QTextCharFormat>
#include <QTextLine>
#include <QTextOption>
#include <algorithm>
#include <limits>

namespace quarnet {

namespace {

// Borrows the string's own storage, so the view holds only while text lives unchanged.
std::u16string_view Utf16(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

QString FromUtf16(const std::u16string& text)
{
    // The explicit size keeps the copy from depending on a terminating zero.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TMnemonicText ParseMnemonics(const QString& caption)
{
    const TMnemonics parsed = ParseCaption(Utf16(caption));
    return {FromUtf16(parsed.Text), QList<int>(parsed.Underlined.begin(), parsed.Underlined.end())};
}

QString QuoteMnemonics(const QString& text)
{
    return FromUtf16(QuoteCaption(Utf16(text)));
}

namespace {

// "\r\n", "\r" and "\n" each become the given character.
QString ReplaceLineBreaks(const QString& text, QChar replacement)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        if (text[i] == u'\r' || text[i] == u'\n')
            result += replacement;
        else
            result += text[i];
    }
    return result;
}

// Each position becomes a range one character long, so only the marked characters differ from the
// layout's font.
QList<QTextLayout::FormatRange> UnderlineRanges(const QList<int>& positions)
{
    QList<QTextLayout::FormatRange> ranges;
    for (const int position : positions) {
        QTextLayout::FormatRange range;
        range.start = position;
        range.length = 1;
        range.format.setFontUnderline(true);
        ranges.append(range);
    }
    return ranges;
}

} // namespace

TCaptionText::TCaptionText(const QString& caption, const QFont& font, Lines lines)
    : lines_(lines)
{
    // Replacing a line break keeps the text's length, so the underline positions still hold.
    TMnemonicText parsed = ParseMnemonics(caption);
    // QTextLayout starts a new line at the line separator character, not at a plain "\n".
    const QChar lineBreak = lines == Lines::Single ? QChar(u' ') : QChar(QChar::LineSeparator);
    layout_.setText(ReplaceLineBreaks(parsed.text, lineBreak));
    layout_.setFont(font);
    QTextOption option;
    option.setWrapMode(lines == Lines::Single ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Spaces at the end of a line count towards its natural width, and so towards the size LayOut
    // returns.
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout_.setTextOption(option);
    layout_.setFormats(UnderlineRanges(parsed.underlined));
}

QSizeF TCaptionText::LayOut(qreal width)
{
    // A width far beyond that of a real caption stands in for "unlimited", since each line must be
    // given some width.
    if (lines_ == Lines::Single)
        width = std::numeric_limits<int>::max() / 4;
    qreal height = 0;
    qreal widest = 0;
    layout_.beginLayout();
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout_.endLayout();
    return {widest, height};
}

void TCaptionText::Draw(QPainter& painter, const QPointF& topLeft) const
{
    layout_.draw(&painter, topLeft);
}

} // namespace quarnet
