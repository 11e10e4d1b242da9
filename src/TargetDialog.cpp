/*
 * Looks for the deposit, rate or length that reaches a target amount and can put it into the main
 * window. Find reads the inputs into a question and starts a worker thread; the worker leaves its
 * outcome in result_ or error_ and queues Finished on the window's thread, which joins it and
 * words the answer. Meanwhile the timer runs WatchProgress, which carries step counts to the
 * progress window and the user's stop back to the worker. A joinable worker_ is what marks a
 * search as running, so a search ends for the dialog in StopSearch, not when the thread's work is
 * done.
 */
#include "TargetDialog.h"

#include "ProgressWindow.h"
#include "Unit1.h"
#include "core/ErrorMessage.h"
#include "core/Exceptions.h"
#include "core/FloatToStr.h"
#include "core/SavingsLength.h"
#include "core/StrToFloat.h"
#include "core/StrToInt.h"
#include "gui/Announcer.h"
#include "gui/QtText.h"
#include "gui/TApplication.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Czech counts 1, 2 to 4, and 5 or more (0 too) with three forms of the noun.
QString Counted(const QString& count, const char* one, const char* few, const char* many)
{
    // toLongLong() gives 0 for text that is not a whole number, which takes the third form. "1"
    // gives "1 rok", "3" gives "3 roky", "12" gives "12 let".
    const qlonglong n = count.toLongLong();
    const char* noun = n == 1 ? one : n >= 2 && n <= 4 ? few : many;
    return count + u' ' + QString::fromUtf8(noun);
}

// A value of the sought field as the answer names it, with its unit.
QString Valued(SoughtInput sought, bool inYears, const QString& value)
{
    switch (sought) {
    case SoughtInput::Deposit:
        return value;
    case SoughtInput::Rate:
        return value + QStringLiteral(" %");
    case SoughtInput::Length:
        break;
    }
    return inYears ? Counted(value, "rok", "roky", "let") : Counted(value, "měsíc", "měsíce", "měsíců");
}

QString NameOf(SoughtInput sought)
{
    switch (sought) {
    case SoughtInput::Deposit:
        return QStringLiteral("Vklad");
    case SoughtInput::Rate:
        return QStringLiteral("Výše ročního úroku");
    case SoughtInput::Length:
        break;
    }
    return QStringLiteral("Délka spoření");
}

// One unit of the grid, as "one unit less" names it.
QString OneUnit(SoughtInput sought, bool inYears, const FormatSettings& settings)
{
    // A length moves by a whole year or month, so its unit reads "1 rok" or "1 měsíc"; a deposit
    // or rate has its unit written by HundredthsText with the settings of the question.
    if (sought == SoughtInput::Length)
        return Valued(sought, inYears, QStringLiteral("1"));
    return Valued(sought, inYears, ToQString(HundredthsText(1, settings)));
}

} // namespace

TargetDialog::TargetDialog(TForm1* form)
    : QDialog(form), form_(form), target_(new QLineEdit(this)),
      deposit_(new QRadioButton(QStringLiteral("&Vklad"), this)),
      rate_(new QRadioButton(QStringLiteral("Výše &ročního úroku"), this)),
      length_(new QRadioButton(QStringLiteral("Dél&ka spoření"), this)), answer_(new QPlainTextEdit(this)),
      answerLabel_(new QLabel(QStringLiteral("&Odpověď:"), this)),
      find_(new QPushButton(QStringLiteral("&Dopočítat"), this)),
      use_(new QPushButton(QStringLiteral("&Použít"), this)), close_(new QPushButton(QStringLiteral("&Zavřít"), this))
{
    setObjectName(QStringLiteral("TargetDialog"));
    setWindowTitle(QStringLiteral("Cílová částka"));
    // A window does not inherit its owner's font.
    setFont(form->font());

    auto* targetLabel = new QLabel(QStringLiteral("&Cílová částka:"), this);
    targetLabel->setBuddy(target_);
    target_->setObjectName(QStringLiteral("TargetEdit"));

    auto* choice = new QGroupBox(QStringLiteral("Dopočítat"), this);
    auto* choiceLayout = new QVBoxLayout(choice);
    // Adding the buttons to this layout makes the group box their parent, and radio buttons with
    // the same parent exclude each other. Find relies on that when it takes the length if neither
    // of the other two is checked.
    for (QRadioButton* button : {deposit_, rate_, length_})
        choiceLayout->addWidget(button);
    deposit_->setChecked(true);

    answerLabel_->setBuddy(answer_);
    answer_->setObjectName(QStringLiteral("AnswerView"));
    answer_->setReadOnly(true);
    // Read-only, the text still takes the keyboard's cursor, so a reader can
    // go through it line by line; Tab leaves it as any other field.
    answer_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    answer_->setTabChangesFocus(true);
    answer_->setMinimumWidth(answer_->fontMetrics().averageCharWidth() * 60);
    // Room for five lines: with a line spacing of 16 and a frame of 1 that is 80 + 2 + 8 = 90
    // pixels. Longer answers scroll.
    answer_->setFixedHeight(answer_->fontMetrics().lineSpacing() * 5 + 2 * answer_->frameWidth() + 8);

    find_->setDefault(true);
    // Push buttons in a dialog are auto-default from the start and would take over Enter when
    // focused; without that, "Dopočítat" stays the default button.
    use_->setAutoDefault(false);
    close_->setAutoDefault(false);
    use_->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(targetLabel);
    targetRow->addWidget(target_, 1);
    layout->addLayout(targetRow);
    layout->addWidget(choice);
    layout->addWidget(answerLabel_);
    layout->addWidget(answer_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(find_);
    buttons->addWidget(use_);
    buttons->addWidget(close_);
    layout->addLayout(buttons);

    connect(find_, &QPushButton::clicked, this, &TargetDialog::Find);
    connect(use_, &QPushButton::clicked, this, &TargetDialog::Use);
    connect(close_, &QPushButton::clicked, this, &TargetDialog::reject);
    connect(&watch_, &QTimer::timeout, this, &TargetDialog::WatchProgress);
}

// The worker writes to members of the dialog, so it has to end before they are destroyed.
// Destroying a std::thread that is still joinable would also terminate the program.
TargetDialog::~TargetDialog()
{
    StopSearch();
}

QRadioButton* TargetDialog::Choice(SoughtInput sought) const
{
    return sought == SoughtInput::Deposit ? deposit_ : sought == SoughtInput::Rate ? rate_ : length_;
}

// The sought field is left blank because its text is what the answer replaces. The fourth entry
// has one digit for each listed radio button: with RadioButton2 and RadioButton7 checked it is
// "01001". The decimal separator is included because the same text can read as another number
// under another one.
QStringList TargetDialog::WindowInputs() const
{
    const SoughtInput sought = press_.sought;
    const auto checked = [](const TRadioButton* button) { return button->Checked() ? u'1' : u'0'; };
    return {sought == SoughtInput::Deposit ? QString() : form_->Edit1->text(),
            sought == SoughtInput::Rate ? QString() : form_->Edit2->text(),
            sought == SoughtInput::Length ? QString() : form_->Edit3->text(),
            QString() + checked(form_->RadioButton1) + checked(form_->RadioButton2) + checked(form_->RadioButton3)
                + checked(form_->RadioButton4) + checked(form_->RadioButton7),
            QString(QChar(Application->Settings().DecimalSeparator))};
}

// With `applicable` true the caller must have set applicable_ beforehand; with false any earlier
// answer is dropped, so the button and the stored answer agree. The label's mnemonic sign is
// removed before it is spoken: "&Odpověď:" is heard as "Odpověď:".
void TargetDialog::ShowAnswer(const QString& text, bool applicable)
{
    answer_->setPlainText(text);
    use_->setEnabled(applicable);
    if (!applicable)
        applicable_.reset();
    // The focus stays where it is; a reader hears the answer all the same.
    Announcer::Say(this, answerLabel_->text().remove(u'&') + u' ' + text);
}

void TargetDialog::Find()
{
    // Assigning a new thread to a worker_ that is still joinable would terminate the program. This
    // also covers the moment between the end of the search and the arrival of its report.
    if (Searching())
        return;
    const SoughtInput sought = deposit_->isChecked() ? SoughtInput::Deposit
        : rate_->isChecked()                         ? SoughtInput::Rate
                                                     : SoughtInput::Length;
    const std::optional<double> target = ReadTargetAmount(U16View(target_->text()));
    // Tested before the missing number, so that an empty field gets a request for an amount and
    // not the message that its text is no number.
    if (target_->text().trimmed().isEmpty())
        return ShowAnswer(QStringLiteral("Zadejte cílovou částku."), false);
    if (!target)
        return ShowAnswer(QStringLiteral("Cílová částka „%1“ není číslo. Zapište ji například jako 1 000 000 nebo 2,5.")
                              .arg(target_->text()),
                          false);
    if (*target < 0)
        return ShowAnswer(QStringLiteral("Cílová částka nesmí být záporná."), false);

    // The window's other inputs, read as "Výpočet" reads them.
    TargetQuestion question;
    question.settings = Application->Settings();
    question.target = *target;
    const std::optional<SavingsMode> mode = PressedSavingsMode();
    if (!mode)
        return ShowAnswer(QStringLiteral("V hlavním okně není zvolena perioda vkladu."), false);
    question.mode = *mode;
    question.lengthInYears = form_->RadioButton7->Checked();
    // The sought field is not read, so whatever stands in it cannot stop the search. Any Exception
    // from reading the others becomes the answer's text, and no thread is started.
    try {
        if (sought != SoughtInput::Deposit)
            question.deposit = StrToFloat(U16View(form_->Edit1->text()), question.settings);
        if (sought != SoughtInput::Rate)
            question.ratePercent = StrToFloat(U16View(form_->Edit2->text()), question.settings);
        if (sought != SoughtInput::Length) {
            question.length = StrToInt(U16View(form_->Edit3->text()));
            // The result is dropped: an Exception from the conversion is caught below like one
            // from reading the field, before the search begins.
            if (question.lengthInYears)
                MonthsOfYears(question.length);
        }
    } catch (const Exception& e) {
        return ShowAnswer(
            QStringLiteral("Údaje hlavního okna nelze přečíst: ") + ToQString(MessageWithFullStop(e.Message())), false);
    }

    // WindowInputs looks at press_.sought to know which field to leave blank, so the press is
    // stored first and its inputs are filled in afterwards.
    press_ = {sought, question, {}};
    press_.windowInputs = WindowInputs();
    // The worker gets a plain pointer to this object. It stays valid because the next replacement
    // is in another Find, which goes no further than its first test until the worker has been
    // joined.
    control_ = std::make_unique<SearchControl>();
    // Finished looks at error_ first, so one left from an earlier search would hide the new
    // result. result_ needs no reset: it is read when error_ is empty, and by then FindTarget has
    // assigned it.
    error_ = nullptr;
    // Nothing is disabled meanwhile, which would move the focus and have a
    // reader speak it: a press of a button waits for the search to end, and
    // a search that takes long shows the progress window over the dialog.
    sinceStart_.start();
    watch_.start(50);
    const std::uint64_t search = ++search_;
    // The question is copied into the thread, so the worker reads no widget. It shares result_ and
    // error_ with the dialog, which reads them after joining it.
    worker_ = std::thread([this, control = control_.get(), question, sought, search] {
        // A thread starts with the platform's floating-point settings, which
        // on Windows round to 53 bits.
        TApplication::RestoreFloatingPointSettings();
        try {
            result_ = FindTarget(sought, question, *control);
        } catch (...) {
            error_ = std::current_exception();
        }
        // Queued, because Finished touches widgets and joins the worker: run on the worker itself,
        // it would have the thread wait for its own end. It comes last, once the result or the
        // error is stored.
        QMetaObject::invokeMethod(this, [this, search] { Finished(search); }, Qt::QueuedConnection);
    });
}

void TargetDialog::WatchProgress()
{
    if (!control_)
        return;
    const std::int64_t expected = control_->stepsExpected.load();
    // The expected number of steps becomes the bar's total, so no window opens before the search
    // has set it, however long it has been running.
    if (!progress_ && sinceStart_.elapsed() >= ProgressAfterMs && expected > 0) {
        progress_ = std::make_unique<ProgressWindow>(this, expected);
        // Window-modal, it blocks the dialog and the main window behind it. show() returns at
        // once, so the timer and the queued report are still served.
        progress_->setWindowModality(Qt::WindowModal);
        progress_->show();
    }
    if (!progress_)
        return;
    // The estimate may fall short; the bar waits at its end rather than
    // claim the search has finished.
    progress_->SetStepsDone(std::min(control_->stepsDone.load(), expected - expected / 100 - 1));
    // The flag is passed on without waiting here: the worker ends by itself and its report then
    // closes the progress window.
    if (progress_->StopRequested())
        control_->stop = true;
}

// Used to break a search off and to tidy up after one that has finished, where the flag no longer
// matters and the join is short. Otherwise it blocks the window's thread until the worker notices
// the flag. Afterwards Searching() is false, and a report still queued is ignored by Finished.
void TargetDialog::StopSearch()
{
    if (worker_.joinable()) {
        control_->stop = true;
        worker_.join();
    }
    watch_.stop();
    progress_.reset();
}

void TargetDialog::Finished(std::uint64_t search)
{
    // If search 1 was closed and search 2 started, the late report carries 1 while search_ is 2.
    // If none followed, the numbers match but the worker has already been joined.
    if (search != search_ || !worker_.joinable())
        return;
    // Joining first makes sure the thread is done with result_ and error_ before they are read
    // below.
    StopSearch();
    if (error_) {
        try {
            std::rethrow_exception(error_);
        } catch (const Exception& e) {
            return ShowAnswer(ToQString(MessageWithFullStop(e.Message())), false);
        } catch (const std::exception& e) {
            return ShowAnswer(QString::fromUtf8(e.what()), false);
        }
    }
    const TargetQuestion& q = press_.question;
    const SoughtInput sought = press_.sought;
    const auto number = [&q](double value) { return ToQString(FloatToStr(value, q.settings)); };
    const QString name = NameOf(sought);
    QString text;
    switch (result_.outcome) {
    // Returning without ShowAnswer keeps the earlier text and the state of "Použít".
    case TargetOutcome::Stopped:
        // As it was before the press.
        return;
    case TargetOutcome::NotReached:
        return ShowAnswer(
            QStringLiteral("Cílové částky %1 nedosáhne žádná hodnota pole „%2“.").arg(number(q.target), name), false);
    case TargetOutcome::BeyondCalculation:
        return ShowAnswer(QStringLiteral("Hodnoty pole „%1“, které by cílové částky %2 dosáhly, vedou k chybě výpočtu: "
                                         "zůstatek by přesáhl rozsah grafu (asi 9,22E23) nebo rozsah čísel.")
                              .arg(name, number(q.target)),
                          false);
    case TargetOutcome::NotGrowing:
        return ShowAnswer(sought == SoughtInput::Rate
                              ? QStringLiteral("Se záporným vkladem výsledek s úrokem neroste; úrok nelze dopočítat.")
                              : QStringLiteral("Při tak záporném úroku výsledek s vkladem neroste; vklad nelze "
                                               "dopočítat."),
                          false);
    case TargetOutcome::Found:
        break;
    }
    const QString value = ToQString(result_.reached.text);
    text = QStringLiteral("%1 %2 dosáhne cílové částky %3: výsledek %4.")
               .arg(name, Valued(sought, q.lengthInYears, value), number(q.target), number(result_.reached.result));
    // shortOf holds the value just below the answer, which shows that the answer is the smallest:
    // "12 let" reaches the target, "11 let, o 1 rok méně" does not. It is empty when there is no
    // smaller value to try.
    if (result_.shortOf)
        text += u'\n'
            + QStringLiteral("%1 %2, o %3 méně, jí nedosáhne: výsledek %4.")
                  .arg(name, Valued(sought, q.lengthInYears, ToQString(result_.shortOf->text)),
                       OneUnit(sought, q.lengthInYears, q.settings), number(result_.shortOf->result));
    else
        text += u'\n' + QStringLiteral("Menší hodnota pole než 0 se nehledá.");
    // Depends on the mode and the unit alone, so the remark also appears when the length was an
    // input and not the answer.
    if (StepsAreYears(q.mode) && !q.lengthInYears)
        text += u'\n' + QStringLiteral("Úrok se připisuje ročně, a tak se z délky v měsících počítají jen celé roky.");
    // Carries the inputs as they were at the press, not as they are now, so an edit made while the
    // search ran still shows up as a difference in Use. It has to be set before ShowAnswer enables
    // the button.
    applicable_ = Applicable{sought, value, q.lengthInYears, press_.windowInputs};
    ShowAnswer(text, true);
}

void TargetDialog::Use()
{
    // During a search the button can still be enabled by the previous answer, so a press is
    // ignored until the search has ended.
    if (!applicable_ || Searching())
        return;
    if (WindowInputs() != applicable_->windowInputs) {
        return ShowAnswer(answer_->toPlainText() + u'\n'
                              + QStringLiteral("Údaje hlavního okna se od dopočtu změnily; stiskněte znovu Dopočítat."),
                          false);
    }
    TEdit* field = applicable_->sought == SoughtInput::Deposit ? form_->Edit1
        : applicable_->sought == SoughtInput::Rate             ? form_->Edit2
                                                               : form_->Edit3;
    field->setText(applicable_->text);
    // The number means nothing without its unit, so the matching radio button is checked too, with
    // the unit the question was asked in, before the calculation reads the window.
    if (applicable_->sought == SoughtInput::Length)
        (applicable_->inYears ? form_->RadioButton7 : form_->RadioButton6)->SetChecked(true);
    form_->Button1->click();
}

// The close button, Esc and closing the window all come through here. Stopping first means that no
// answer turns up in a dialog that is already closed.
void TargetDialog::reject()
{
    // Closing stops a search and leaves the dialog as it was.
    StopSearch();
    QDialog::reject();
}
