#include "toolkit/qt/ByteListModel.h"

#include "toolkit/qt/ImageText.h"
#include "toolkit/TypedPrefix.h"

#include <QByteArray>
#include <array>

namespace quarnet {

namespace {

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

TByteListModel::TByteListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int TByteListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shown_;
}

QVariant TByteListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shown_)
        return {};
    const std::string_view entry = Entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return ImageText(entry);
    case RawBytesRole:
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

std::size_t TByteListModel::Begin(int row) const
{
    return row == 0 ? 0 : ends_[static_cast<std::size_t>(row) - 1];
}

std::string_view TByteListModel::Entry(int row) const
{
    const std::size_t begin = Begin(row);
    return std::string_view(bytes_).substr(begin, ends_[static_cast<std::size_t>(row)] - begin);
}

void TByteListModel::Append(std::string_view bytes)
{
    const bool show = updates_ == 0;
    if (show)
        beginInsertRows(QModelIndex(), shown_, shown_);
    bytes_.append(bytes);
    ends_.push_back(bytes_.size());
    if (show) {
        ++shown_;
        endInsertRows();
    }
}

void TByteListModel::EndUpdate()
{
    if (updates_ > 0)
        --updates_;
    if (updates_ > 0 || shown_ == Count())
        return;
    beginInsertRows(QModelIndex(), shown_, Count() - 1);
    shown_ = Count();
    endInsertRows();
}

void TByteListModel::Clear()
{
    beginResetModel();
    bytes_.clear();
    bytes_.shrink_to_fit();
    ends_.clear();
    ends_.shrink_to_fit();
    shown_ = 0;
    endResetModel();
}

bool TByteListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > shown_)
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    const std::size_t begin = Begin(row);
    const std::size_t removed = ends_[static_cast<std::size_t>(row + count) - 1] - begin;
    bytes_.erase(begin, removed);
    const auto first = ends_.begin() + row;
    ends_.erase(first, first + count);
    for (auto end = ends_.begin() + row; end != ends_.end(); ++end)
        *end -= removed;
    shown_ -= count;
    endRemoveRows();
    return true;
}

bool TByteListModel::StartsWith(int row, const std::u16string& foldedPrefix) const
{
    const std::string_view entry = Entry(row);
    if (entry.size() < foldedPrefix.size())
        return false;
    const auto& folded = FoldedLatin1();
    for (std::size_t i = 0; i < foldedPrefix.size(); ++i) {
        if (folded[static_cast<unsigned char>(entry[i])] != foldedPrefix[i])
            return false;
    }
    return true;
}

int TByteListModel::FindStartingWith(const QString& prefix, int from) const
{
    // Character by character, as QString compares without regard to case.
    std::u16string folded;
    for (const QChar typed : prefix)
        folded += typed.toCaseFolded().unicode();
    return TTypedPrefix<QString>::FindFrom(shown_, from, [&](int row) { return StartsWith(row, folded); });
}

} // namespace quarnet
