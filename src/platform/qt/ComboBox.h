#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QString>
#include <string>
#include <string_view>

class QKeyEvent;

// A choose-only drop-down list whose entries are raw bytes, shown one character per byte
// (Latin-1), in the order added.
//
// Change fires on every change of the chosen entry by the user (mouse, arrow keys, wheel,
// or typing the start of an entry: the typed prefix matches without regard to case, and a
// key 500 ms or more after the one before starts a new prefix), and on every Backspace
// while the list has the focus, even when the choice stays. The program's own changes
// (Add, Clear, SetItemIndex) never fire it.
class TComboBox : public QComboBox {
    Q_OBJECT

public:
    static constexpr qint64 NewPrefixAfterMs = 500;

    explicit TComboBox(QWidget* parent = nullptr);

    // Adds an entry at the end; the choice stays as it was. Raises EOutOfResources
    // ("Unable to insert a line") when the list holds maxCount() entries already.
    void Add(std::string_view rawBytes);
    void Clear();

    int Count() const { return count(); }
    std::string Item(int index) const;

    // The chosen entry's position, or -1 when none is chosen.
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);

    // The chosen entry's bytes, or empty when none is chosen.
    std::string Text() const;

signals:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ChooseByPrefix(const QString& typed, qint64 time);
    qint64 KeyTime(const QKeyEvent& event) const;

    bool programChange_ = false;
    QString prefix_;
    qint64 lastKeyTime_ = 0;
    bool hasPrefix_ = false;
    QElapsedTimer clock_;
};
