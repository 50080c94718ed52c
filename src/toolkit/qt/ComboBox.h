#pragma once

#include "toolkit/TypedPrefix.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <string>
#include <string_view>

class QKeyEvent;

namespace quarnet {

class TByteListModel;

// A choose-only drop-down list whose entries are raw bytes, shown one character per byte
// (Latin-1, with control bytes as visible pictures), in the order added. It holds half a million entries lightly: they live in a
// TByteListModel, the dropped-down list lays its rows out as one height, and the control's
// size never depends on its entries.
//
// Change fires on every change of the chosen entry by the user (mouse, arrow keys, wheel,
// or typing the start of an entry: the typed prefix matches without regard to case, and a
// key 500 ms or more after the one before starts a new prefix), and on every Backspace
// while the list has the focus, even when the choice stays. The program's own changes
// (Add, Clear, SetItemIndex) never fire it.
class TComboBox : public QComboBox {
    Q_OBJECT

public:
    static constexpr qint64 NewPrefixAfterMs = TTypedPrefix<QString>::NewPrefixAfterMs;

    explicit TComboBox(QWidget* parent = nullptr);

    // Adds an entry at the end; the choice stays as it was. Raises EOutOfResources
    // ("Unable to insert a line") when the list holds maxCount() entries already.
    void Add(std::string_view rawBytes);
    void Clear();

    // Between BeginUpdate and EndUpdate, entries added are kept but shown all at once when
    // the update ends, so adding many entries costs no redrawing per entry. Count, Item and
    // the limit of Add see every entry at once.
    void BeginUpdate();
    void EndUpdate();

    // Holds an update open for its lifetime; the entries added so far are shown when it ends,
    // also when an error ends the adding early.
    class TUpdate {
    public:
        explicit TUpdate(TComboBox& list)
            : list_(list)
        {
            list_.BeginUpdate();
        }
        ~TUpdate() { list_.EndUpdate(); }
        TUpdate(const TUpdate&) = delete;
        TUpdate& operator=(const TUpdate&) = delete;

    private:
        TComboBox& list_;
    };

    int Count() const;
    std::string Item(int index) const;

    // The chosen entry's position, or -1 when none is chosen.
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);

    // The chosen entry's bytes, or empty when none is chosen.
    std::string Text() const;

    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

    // The change event, run as an event handler each time Change is signalled.
    std::function<void()> OnChange;

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ChooseByPrefix(const QString& typed, qint64 time);
    qint64 KeyTime(const QKeyEvent& event) const;
    // Runs a change of the program's own without firing Change, and keeps the chosen entry
    // where Qt would move it when a list that was empty gets entries.
    template <typename Action>
    void KeepingTheChoice(Action action);

    TByteListModel* entries_;
    bool programChange_ = false;
    TTypedPrefix<QString> typed_;
    QElapsedTimer clock_;
};

} // namespace quarnet
