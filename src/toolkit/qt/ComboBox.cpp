#include "toolkit/qt/ComboBox.h"

#include "toolkit/qt/ByteListModel.h"
#include "toolkit/qt/ConnectHandler.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPointer>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <algorithm>
#include <array>

namespace quarnet {

namespace {

// Rows as high as the entries' text needs, 13 pixels in the window's font.
class TItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(option.fontMetrics.height());
        return size;
    }
};

// The application's style, except that the list always drops down below the control with
// at most maxVisibleItems() rows, even in styles that would lay the whole list over it.
class TDropDownStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One for every list, living as long as the application so that no list outlives it.
QStyle* DropDownStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new TDropDownStyle;
        style->setParent(qApp);
    }
    return style;
}

bool IsTypedText(const QKeyEvent& event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event.text();
    return !text.isEmpty() && text[0].isPrint();
}

// The case-folded character of every Latin-1 byte.
const std::array<char16_t, 256>& FoldedLatin1()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> folded{};
        for (std::size_t byte = 0; byte < folded.size(); ++byte)
            folded[byte] = QChar(static_cast<char16_t>(byte)).toCaseFolded().unicode();
        return folded;
    }();
    return table;
}

} // namespace

TComboBox::TComboBox(QWidget* parent)
    : QComboBox(parent)
    , entries_(new TByteListModel(*this, this))
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    setStyle(DropDownStyle());
    setMaxVisibleItems(8);
    // Sized by its place in the window, never by measuring its entries.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(0);
    setModel(entries_);
    if (auto* rows = qobject_cast<QListView*>(view()))
        rows->setUniformItemSizes(true);
    setItemDelegate(new TItemDelegate(this));
    clock_.start();
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!programChange_)
            UserChose();
    });
    connect(this, &TComboBox::Change, this, [this] {
        if (OnChange)
            RunHandler(OnChange);
    });
}

template <typename Action>
void TComboBox::KeepingTheChoice(Action action)
{
    QScopedValueRollback<bool> quiet(programChange_, true);
    const int chosen = currentIndex();
    action();
    // Qt chooses the first entry when a list that was empty gets entries; the list keeps its
    // choice instead.
    if (currentIndex() != chosen)
        setCurrentIndex(chosen);
}

int TComboBox::ShowEntries(int from, int to) noexcept
{
    KeepingTheChoice([&] { entries_->Shown(from, to); });
    return to;
}

void TComboBox::Clear()
{
    QScopedValueRollback<bool> quiet(programChange_, true);
    entries_->Reset([this] { ForgetEntries(); });
}

void TComboBox::SetItemIndex(int index)
{
    QScopedValueRollback<bool> quiet(programChange_, true);
    setCurrentIndex(index);
}

bool TComboBox::StartsWith(int index, const std::u16string& prefix) const
{
    // Character by character, as QString compares without regard to case.
    const std::string_view entry = Entry(index);
    if (entry.size() < prefix.size())
        return false;
    const auto& folded = FoldedLatin1();
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (folded[static_cast<unsigned char>(entry[i])] != QChar(prefix[i]).toCaseFolded().unicode())
            return false;
    }
    return true;
}

void TComboBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::KeypadModifier)) {
        UserBackspace();
        return;
    }
    if (IsTypedText(*event)) {
        const QString typed = event->text();
        UserTyped(std::u16string(reinterpret_cast<const char16_t*>(typed.utf16()), static_cast<std::size_t>(typed.size())), KeyTime(*event));
        return;
    }
    QComboBox::keyPressEvent(event);
}

qint64 TComboBox::KeyTime(const QKeyEvent& event) const
{
    // The window system stamps its key events; keys made up by the program carry no stamp.
    return event.timestamp() != 0 ? static_cast<qint64>(event.timestamp()) : clock_.elapsed();
}

} // namespace quarnet
