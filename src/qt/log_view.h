#pragma once
// The evolution log on screen: a list view over a model that reads the form's log lines in place, so
// the window keeps no copy of the log, whatever its size (a Start can write millions of lines). Each
// line is one row, shown whole (no wrapping, no "…"); all rows are as wide as the widest line, so the
// horizontal scroll bar reaches the end of every line. The view cannot be typed into.
#include <QAbstractListModel>
#include <QFontMetrics>
#include <QListView>
#include <QString>
#include <cstddef>
#include <string>
#include <vector>

namespace cellform::qt {

class LogModel : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit LogModel(const std::vector<std::string>& lines, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Brings the model in line with the lines: the rows added when the lines only grew (the rows
    // already shown are not read again), otherwise a reset. Every row is as wide as the longest
    // line in bytes at the width of the widest digit or sign of `metrics` (a wider bound than any
    // line's drawn width needs), plus `margins`.
    void Sync(const QFontMetrics& metrics, int margins);
    // The width of every row.
    int RowWidth() const { return rowWidth_; }
    void SetRowHeight(int height) { rowHeight_ = height; }

  private:
    // Whether the lines hold the rows the model shows, possibly followed by more.
    bool OnlyGrew() const;

    const std::vector<std::string>& lines_;
    int rows_ = 0;
    // The first and the last line shown, to tell a log that grew from one written anew.
    std::string first_;
    std::string last_;
    std::size_t longest_ = 0;  // the longest line's bytes
    int rowWidth_ = 0;
    int rowHeight_ = 13;
};

class LogView : public QListView {
    Q_OBJECT
  public:
    LogView(const std::vector<std::string>& lines, QWidget* parent = nullptr);

    LogModel& Model() { return model_; }
    // Brings the view in line with the lines.
    void Sync();

  private:
    LogModel model_;
};

}  // namespace cellform::qt
