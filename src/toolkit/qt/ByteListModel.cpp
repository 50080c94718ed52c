/*
 * Answers the views' questions about rows straight from the combo box and keeps no copy of the
 * entries. Each change of the row count is announced through Qt's paired begin and end calls,
 * which let the views update their selection and layout.
 */
#include "toolkit/qt/ByteListModel.h"

#include "toolkit/qt/ComboBox.h"
#include "toolkit/qt/ImageText.h"

#include <QByteArray>

namespace quarnet {

TByteListModel::TByteListModel(TComboBox& list, QObject* parent)
    : QAbstractListModel(parent)
    , list_(list)
{
}

int TByteListModel::rowCount(const QModelIndex& parent) const
{
    // Only the root has rows: a flat list's entries have no children.
    return parent.isValid() ? 0 : list_.ShownCount();
}

QVariant TByteListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= list_.ShownCount())
        return {};
    const std::string_view entry = list_.Entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return ImageText(entry);
    case RawBytesRole:
        // Copies the bytes, so the result does not depend on the list's storage afterwards.
        return QByteArray(entry.data(), static_cast<qsizetype>(entry.size()));
    default:
        return {};
    }
}

Qt::ItemFlags TByteListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TByteListModel::Shown(int from, int to)
{
    // The list counts the rows shown already: the views ask for them once told.
    beginInsertRows(QModelIndex(), from, to - 1);
    endInsertRows();
}

void TByteListModel::Reset(const std::function<void()>& change)
{
    // The entries must go between the two calls, because views drop what they know of the old rows
    // at the end call.
    beginResetModel();
    change();
    endResetModel();
}

bool TByteListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > list_.ShownCount())
        return false;
    // Qt takes the last row inclusively: row 2 with count 3 removes rows 2 to 4.
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    list_.EntriesRemoved(row, count);
    endRemoveRows();
    return true;
}

} // namespace quarnet
