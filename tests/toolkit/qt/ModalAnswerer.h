#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>

class QWidget;

// A message or error box as it came up.
struct TBoxSeen {
    enum class Kind { Message, Error, Other };
    Kind kind = Kind::Other;
    QString title;
    QString text;
};

// Answers the modal windows that come up while it lives, as a user would: a file dialog with
// the next queued answer (a file name typed in, relative to the folder the dialog shows, and
// confirmed; or Cancel), and every message or error box by clicking its OK button, after
// noting what it showed and running WhileUp. A long walk's progress box it leaves alone.
class TModalAnswerer : public QObject {
public:
    TModalAnswerer();

    // Queues the answer to the next file dialog. The name should lie in or below the folder
    // the dialog opens in: typed paths that climb out of it make Qt's dialog lose its way.
    void ChooseFile(const QString& fileName) { dialogAnswers_.push_back(fileName); }
    // Confirms the name the dialog comes up with, typing nothing.
    void ConfirmDialog() { dialogAnswers_.push_back(QString()); }
    void CancelDialog() { dialogAnswers_.push_back(std::nullopt); }
    int DialogsAnswered() const { return dialogsAnswered_; }
    bool AllDialogsAnswered() const { return dialogAnswers_.empty(); }

    // Runs while each box is up, before it is dismissed; it gets the box's index in Boxes().
    std::function<void(int)> WhileUp;

    const QList<TBoxSeen>& Boxes() const { return boxes_; }
    void ForgetBoxes() { boxes_.clear(); }

private:
    void Poll();
    void AnswerDialog(QWidget* dialog);
    void AnswerBox(QWidget* box);

    QTimer timer_;
    QPointer<QWidget> answered_;
    bool busy_ = false;
    std::deque<std::optional<QString>> dialogAnswers_;
    int dialogsAnswered_ = 0;
    QList<TBoxSeen> boxes_;
};
