#pragma once

#include <QAbstractListModel>
#include <functional>

namespace quarnet {

class TComboBox;

// A list's entries as Qt's views see them: the rows are the entries the list has shown
// (TCustomComboBox::ShownCount), each one character per byte (ImageText: Latin-1, with
// control bytes as visible pictures), its text made only when a view asks for it.
class TByteListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // An entry's raw bytes, as a QByteArray.
    static constexpr int RawBytesRole = Qt::UserRole;

    TByteListModel(TComboBox& list, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // Tells the views of the rows [from, to), which the list shows now.
    void Shown(int from, int to);
    // Tells the views that change empties the list.
    void Reset(const std::function<void()>& change);

private:
    TComboBox& list_;
};

} // namespace quarnet
