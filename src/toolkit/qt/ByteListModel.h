#pragma once

#include <QAbstractListModel>
#include <QString>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quarnet {

// The entries of a list as raw bytes, in the order added, shown one character per byte
// (ImageText: Latin-1, with control bytes as visible pictures). All entries share one byte store with one end offset each, so half a million
// names of up to 16 bytes take a few megabytes, and their texts are made only when a view
// asks for them.
//
// Entries appended during an update are stored at once but reach the views together, in one
// insertion, when the update ends; rowCount() counts only the entries the views have been told
// of, Count() all of them.
class TByteListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // An entry's raw bytes, as a QByteArray.
    static constexpr int RawBytesRole = Qt::UserRole;

    explicit TByteListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    int Count() const { return static_cast<int>(ends_.size()); }
    std::string_view Entry(int row) const;

    void Append(std::string_view bytes);
    void Clear();

    // Updates nest; the entries appended meanwhile are shown when the outermost one ends.
    void BeginUpdate() { ++updates_; }
    void EndUpdate();

    // The first row from `from` on, going round past the end, whose entry starts with prefix
    // without regard to case; -1 when none does.
    int FindStartingWith(const QString& prefix, int from) const;

private:
    std::size_t Begin(int row) const;
    bool StartsWith(int row, const std::u16string& foldedPrefix) const;

    std::string bytes_;
    std::vector<std::size_t> ends_;
    int shown_ = 0;
    int updates_ = 0;
};

} // namespace quarnet
