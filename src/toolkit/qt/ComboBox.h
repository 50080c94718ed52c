#pragma once

#include "toolkit/ComboBox.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <string>
#include <string_view>

class QKeyEvent;

namespace quarnet {

class TByteListModel;

// The Qt side of TComboBox (toolkit/ComboBox.h: the contract and what both sides share): a
// QComboBox whose model (TByteListModel) shows the entries, whose dropped-down list lays its
// rows out as one height.
class TComboBox : public QComboBox, public TCustomComboBox {
    Q_OBJECT

public:
    using TUpdate = TCustomComboBox::TUpdate;

    explicit TComboBox(QWidget* parent = nullptr);

    void Clear() override;
    int ItemIndex() const override { return currentIndex(); }
    void SetItemIndex(int index) override;

    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

signals:
    // Signalled each time OnChange runs, just before.
    void Change();

protected:
    int MaxCount() const override { return maxCount(); }
    int ShowEntries(int from, int to) noexcept override;
    bool StartsWith(int index, const std::u16string& prefix) const override;
    void Changed() override { emit Change(); }

    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class TByteListModel;

    qint64 KeyTime(const QKeyEvent& event) const;
    // Runs a change of the program's own without firing Change, and keeps the chosen entry
    // where Qt would move it when a list that was empty gets entries.
    template <typename Action>
    void KeepingTheChoice(Action action);

    TByteListModel* entries_;
    bool programChange_ = false;
    QElapsedTimer clock_;
};

} // namespace quarnet
