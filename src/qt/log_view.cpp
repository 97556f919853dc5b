#include "qt/log_view.h"

#include <QFontMetrics>
#include <QSize>
#include <QStyle>
#include <algorithm>
#include <limits>
#include <string_view>

namespace cellform::qt {

LogModel::LogModel(const std::vector<std::string>& lines, QObject* parent)
    : QAbstractListModel(parent), lines_(lines) {}

int LogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

QVariant LogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_) return {};
    const int row = index.row();
    switch (role) {
        case Qt::DisplayRole:
            if (static_cast<std::size_t>(row) >= lines_.size()) return {};
            return QString::fromStdString(lines_[static_cast<std::size_t>(row)]);
        case Qt::SizeHintRole:
            return QSize(rowWidth_, rowHeight_);
        default:
            return {};
    }
}

bool LogModel::OnlyGrew() const {
    if (rows_ == 0 || lines_.size() < static_cast<std::size_t>(rows_)) return false;
    return lines_.front() == first_ && lines_[static_cast<std::size_t>(rows_) - 1] == last_;
}

void LogModel::Sync(const QFontMetrics& metrics, int margins) {
    // A view counts its rows in int: a log beyond that shows its first INT_MAX lines.
    const int count = static_cast<int>(std::min<std::size_t>(lines_.size(), std::numeric_limits<int>::max()));
    const bool grew = OnlyGrew();
    if (grew && count == rows_) return;

    // The longest new line in bytes; only the lengths are read, so a log of millions of lines is
    // gone through in milliseconds.
    const int from = grew ? rows_ : 0;
    std::size_t longest = grew ? longest_ : 0;
    int longestRow = -1;
    for (int row = from; row < count; ++row) {
        const std::size_t bytes = lines_[static_cast<std::size_t>(row)].size();
        if (bytes > longest) {
            longest = bytes;
            longestRow = row;
        }
    }
    int width = rowWidth_;
    if (!grew || longestRow >= 0) {
        // No line is wider than its bytes at the width of the widest one-byte character the log
        // writes (a character of two to four bytes is narrower than that many of them), nor than
        // the longest line measured; the wider of the two is taken.
        int ascii = 0;
        for (const char c : std::string_view("0123456789(),.:=-%{} "))
            ascii = std::max(ascii, metrics.horizontalAdvance(QChar(c)));
        const long long exact = longestRow >= 0 ? metrics.horizontalAdvance(QString::fromStdString(
                                                      lines_[static_cast<std::size_t>(longestRow)]))
                                                : 0;
        const long long bound = std::max(static_cast<long long>(longest) * ascii, exact) + margins;
        width = static_cast<int>(std::min<long long>(bound, std::numeric_limits<int>::max() / 2));
    }
    if (grew && width == rowWidth_) {
        beginInsertRows(QModelIndex(), rows_, count - 1);
        rows_ = count;
        endInsertRows();
    } else {
        beginResetModel();
        rows_ = count;
        rowWidth_ = width;
        endResetModel();
    }
    longest_ = longest;
    first_ = count > 0 ? lines_.front() : std::string();
    last_ = count > 0 ? lines_[static_cast<std::size_t>(count) - 1] : std::string();
}

LogView::LogView(const std::vector<std::string>& lines, QWidget* parent) : QListView(parent), model_(lines) {
    setModel(&model_);
    setUniformItemSizes(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Scrolling by pixel: scrolling by row makes the list copy every row's position whenever it
    // sets its scroll bar, tens of milliseconds for a log of millions of lines.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Millions of rows are laid out a batch at a time (a few milliseconds each), so the window
    // answers meanwhile.
    setLayoutMode(QListView::Batched);
    setBatchSize(20000);
}

void LogView::Sync() {
    const QFontMetrics metrics(font());
    model_.SetRowHeight(std::max(13, metrics.height()));
    model_.Sync(metrics, 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1));
}

}  // namespace cellform::qt
