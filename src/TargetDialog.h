#pragma once

#include "core/TargetSearch.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <thread>

class ProgressWindow;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TForm1;

// What to put in to reach a target amount: the deposit, the rate or the
// length, found with the calculation "Výpočet" runs, from the window's other
// inputs as they stand at the press of "Dopočítat". The search runs on a
// thread of its own, so the window never waits for it; a long one shows the
// run's progress window, and a stop leaves the dialog as it was.
class TargetDialog : public QDialog {
    Q_OBJECT
public:
    // A search still running this long opens the progress window.
    static inline int ProgressAfterMs = 300;

    explicit TargetDialog(TForm1* form);
    ~TargetDialog() override;

    QLineEdit* TargetEdit() const { return target_; }
    QRadioButton* Choice(SoughtInput sought) const;
    QPushButton* FindButton() const { return find_; }
    QPushButton* UseButton() const { return use_; }
    QPushButton* CloseButton() const { return close_; }
    QPlainTextEdit* AnswerView() const { return answer_; }
    ProgressWindow* Progress() const { return progress_.get(); }
    bool Searching() const { return worker_.joinable(); }

    // "Dopočítat": reads the inputs and starts the search.
    void Find();
    // "Použít": the answer into its field, then "Výpočet".
    void Use();

public slots:
    void reject() override;

private:
    // The window's inputs that the answer depends on, as text: an answer
    // applies only while they stay so.
    QStringList WindowInputs() const;
    void ShowAnswer(const QString& text, bool applicable);
    void Finished(std::uint64_t search);
    void WatchProgress();
    void StopSearch();

    TForm1* form_;
    QLineEdit* target_;
    QRadioButton* deposit_;
    QRadioButton* rate_;
    QRadioButton* length_;
    QPlainTextEdit* answer_;
    QLabel* answerLabel_;
    QPushButton* find_;
    QPushButton* use_;
    QPushButton* close_;

    // The search in progress: its question, as read at the press.
    struct Press {
        SoughtInput sought = SoughtInput::Deposit;
        TargetQuestion question;
        QStringList windowInputs;
    };
    Press press_;
    std::unique_ptr<SearchControl> control_;
    std::thread worker_;
    // Which search a report of its end is about: one closed before its
    // report arrived may have been followed by another.
    std::uint64_t search_ = 0;
    TargetAnswer result_;
    std::exception_ptr error_;
    QElapsedTimer sinceStart_;
    QTimer watch_;
    std::unique_ptr<ProgressWindow> progress_;

    // The answer "Použít" puts into the window, with the inputs it is for.
    struct Applicable {
        SoughtInput sought;
        QString text;
        bool inYears;
        QStringList windowInputs;
    };
    std::optional<Applicable> applicable_;
};
