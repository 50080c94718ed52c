#include "toolkit/qt/ComboBox.h"

#include "toolkit/qt/ByteListModel.h"
#include "toolkit/qt/ConnectHandler.h"
#include "toolkit/OutOfResources.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPointer>
#include <QProxyStyle>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <algorithm>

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

} // namespace

TComboBox::TComboBox(QWidget* parent)
    : QComboBox(parent)
    , entries_(new TByteListModel(this))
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
            emit Change();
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

void TComboBox::Add(std::string_view rawBytes)
{
    if (Count() >= maxCount())
        throw EOutOfResources("Unable to insert a line");
    KeepingTheChoice([&] { entries_->Append(rawBytes); });
}

void TComboBox::BeginUpdate()
{
    entries_->BeginUpdate();
}

void TComboBox::EndUpdate()
{
    KeepingTheChoice([&] { entries_->EndUpdate(); });
}

void TComboBox::Clear()
{
    QScopedValueRollback<bool> quiet(programChange_, true);
    entries_->Clear();
}

int TComboBox::Count() const
{
    return entries_->Count();
}

std::string TComboBox::Item(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return std::string(entries_->Entry(index));
}

void TComboBox::SetItemIndex(int index)
{
    QScopedValueRollback<bool> quiet(programChange_, true);
    setCurrentIndex(index);
}

std::string TComboBox::Text() const
{
    return currentIndex() < 0 ? std::string() : Item(currentIndex());
}

void TComboBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::KeypadModifier)) {
        typed_.Forget();
        emit Change();
        return;
    }
    if (IsTypedText(*event)) {
        ChooseByPrefix(event->text(), KeyTime(*event));
        return;
    }
    QComboBox::keyPressEvent(event);
}

qint64 TComboBox::KeyTime(const QKeyEvent& event) const
{
    // The window system stamps its key events; keys made up by the program carry no stamp.
    return event.timestamp() != 0 ? static_cast<qint64>(event.timestamp()) : clock_.elapsed();
}

void TComboBox::ChooseByPrefix(const QString& typed, qint64 time)
{
    const int from = typed_.Type(typed, time, currentIndex());
    const int found = entries_->FindStartingWith(typed_.Prefix(), from);
    if (found >= 0)
        setCurrentIndex(found);
}

} // namespace quarnet
