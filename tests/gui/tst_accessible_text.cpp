/*
 * Checks what a screen reader gets from the line edits and the text panel through Qt's
 * accessibility interfaces: pieces of text by boundary, attributes, editing, selection and
 * geometry. The splitting of text is tested first on plain strings through PieceOfText, then the
 * same kind of query runs on live widgets in a WindowFixture, which must exist before Form1 is
 * used. EveryQueryAnswersPromptly serves both the boxes and the panel; it judges a query by the
 * processor time of the thread that runs it, so a busy machine does not fail the test.
 */
#include "ProcessUsage.h"
#include "TestMain.h"
#include "Unit1.h"
#include "WindowFixture.h"

#include "gui/AccessibleLineEdit.h"

#include <QAccessible>
#include <QtTest>

#include <limits>

// The data columns of QtTest keep their values as QVariant, so both enums have to be declared as
// metatypes before addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(QAccessible::TextBoundaryType)
Q_DECLARE_METATYPE(PieceSide)

namespace {

// CPU time of this thread: what a query that spins would burn, whatever else
// the machine is doing.
double ThreadCpuMs()
{
    return double(ThreadCpuNs()) / 1e6;
}

// Finds a box by its object name, which lets a data row name it as text; null if there is none.
QLineEdit* Box(const QString& name)
{
    return Form1->findChild<QLineEdit*>(name);
}

const QList<QAccessible::TextBoundaryType> EveryBoundary = {
    QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
    QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary,
};

// Every query of every boundary at every offset that matters answers within
// 50 ms of processor time with a range inside the text and the text of that
// range; the pieces of a kind, walked from the start, tile the text.
void EveryQueryAnswersPromptly(QAccessibleTextInterface* text, const QString& value)
{
    const int length = int(value.size());
    using Query = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*, int*) const;
    // Pointers to the interface's virtual members, so the call through them still reaches the
    // widget's own implementation.
    const QList<std::pair<const char*, Query>> queries = {
        {"before", &QAccessibleTextInterface::textBeforeOffset},
        {"at", &QAccessibleTextInterface::textAtOffset},
        {"after", &QAccessibleTextInterface::textAfterOffset},
    };
    for (const QAccessible::TextBoundaryType boundary : EveryBoundary) {
        // Two negative offsets, both ends, the middle and two beyond the end. For an empty text
        // three of them are 0, which only repeats the query.
        for (const int offset : {-2, -1, 0, length / 2, length, length + 1, length + 100}) {
            // Where the piece at this offset lies, to place the others by.
            int atStart = -1, atEnd = -1;
            // Nothing is checked on this call: the loop asks for the same piece again under "at",
            // and the two positions serve the "before" and "after" checks.
            text->textAtOffset(offset, boundary, &atStart, &atEnd);
            for (const auto& [name, query] : queries) {
                const QString what =
                    QString("%1 offset %2 boundary %3 of '%4'").arg(name).arg(offset).arg(int(boundary)).arg(value);
                // No valid position is -7, so a query that leaves its outputs untouched fails the
                // range check.
                int start = -7, end = -7;
                const double before = ThreadCpuMs();
                const QString piece = (text->*query)(offset, boundary, &start, &end);
                const double spentMs = ThreadCpuMs() - before;
                // A failed check returns from this helper only, not from the test slot, so both
                // callers make the helper their last step.
                QVERIFY2(spentMs < 50, qPrintable(what + QString(": %1 ms").arg(spentMs)));
                QVERIFY2(0 <= start && start <= end && end <= length,
                         qPrintable(what + QString(": %1..%2").arg(start).arg(end)));
                QVERIFY2(piece == value.mid(start, end - start), qPrintable(what + ": '" + piece + "'"));
                // A piece with text must end where the one at the offset starts, or earlier; an
                // empty one only has to have no length.
                if (QByteArray(name) == "before")
                    QVERIFY2(end <= atStart || (piece.isEmpty() && start == end), qPrintable(what));
                // For example "12 34" by words at offset 0: the piece at it is 0..3, so the one
                // after it may start at 3 but not before.
                if (QByteArray(name) == "after")
                    QVERIFY2(start >= atEnd, qPrintable(what));
                // Inside the text the piece holds the offset.
                if (QByteArray(name) == "at" && offset >= 0 && offset < length)
                    QVERIFY2(start <= offset && offset < end, qPrintable(what));
            }
        }
    }
    // The pieces of a kind, walked from the start, tile the text (a walk
    // over the long paste would take a query per character).
    for (const QAccessible::TextBoundaryType boundary : EveryBoundary) {
        // The length is the same for each boundary, so the first pass decides and the break leaves
        // the whole loop.
        if (length > 100)
            break;
        QString joined;
        int at = 0;
        // A step must start where the last one ended and move on, so the walk has no gap or
        // overlap and comes to an end. "12 34" by words goes 0..3, 3..5; an empty text takes no
        // step and joins to an empty string.
        while (at < length) {
            int start = -1, end = -1;
            joined += text->textAtOffset(at, boundary, &start, &end);
            QCOMPARE(start, at);
            QVERIFY(end > at);
            at = end;
        }
        QCOMPARE(joined, value);
    }
}

} // namespace

class TestAccessibleText : public QObject {
    Q_OBJECT
private slots:
    void pieces_data();
    void pieces();
    void everyQueryOnEveryBoxAnswersPromptly_data();
    void everyQueryOnEveryBoxAnswersPromptly();
    void everyQueryOnThePanelAnswersPromptly_data();
    void everyQueryOnThePanelAnswersPromptly();
    void panelLinesAreTheRowsItShows_data();
    void panelLinesAreTheRowsItShows();
    void attributeRunCoversTheWholeValue_data();
    void attributeRunCoversTheWholeValue();
    void readerEditsAsAPasteWouldExceptInTheResult_data();
    void readerEditsAsAPasteWouldExceptInTheResult();
    void selectionAndCaretFollowTheBox();
};

void TestAccessibleText::pieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QAccessible::TextBoundaryType>("boundary");
    QTest::addColumn<PieceSide>("side");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    // Short names for the columns, so that a row reads as text, offset, boundary and side, then
    // the expected piece and its range.
    const auto at = PieceSide::At;
    const auto before = PieceSide::Before;
    const auto after = PieceSide::After;
    const auto chr = QAccessible::CharBoundary;
    const auto word = QAccessible::WordBoundary;
    const auto line = QAccessible::LineBoundary;
    const auto sentence = QAccessible::SentenceBoundary;

    // The query that never returned from the stock interface: a word at the
    // end of "10", and at -1, which means the end.
    QTest::newRow("word at the end") << "10" << 2 << word << at << "10" << 0 << 2;
    QTest::newRow("word at -1") << "10" << -1 << word << at << "10" << 0 << 2;
    QTest::newRow("word at 0") << "10" << 0 << word << at << "10" << 0 << 2;
    // The length itself still counts as the last word, but one beyond it does not: the answer is
    // empty and stands at the end, 2..2.
    QTest::newRow("word past the end") << "10" << 3 << word << at << "" << 2 << 2;
    QTest::newRow("word before the only one") << "10" << 1 << word << before << "" << 0 << 0;
    QTest::newRow("word after the only one") << "10" << 1 << word << after << "" << 2 << 2;
    // A decimal number is one word, separator and exponent included.
    QTest::newRow("decimal is one word") << "25.937424601" << 5 << word << at << "25.937424601" << 0 << 12;
    QTest::newRow("comma decimal is one word") << "25,93" << 3 << word << at << "25,93" << 0 << 5;
    QTest::newRow("exponent is one word") << "1.5E20" << 4 << word << at << "1.5E20" << 0 << 6;
    // Blanks after a word belong to it.
    QTest::newRow("word with its blank") << "12 34" << 2 << word << at << "12 " << 0 << 3;
    QTest::newRow("second word") << "12 34" << 4 << word << at << "34" << 3 << 5;
    QTest::newRow("word before second") << "12 34" << 3 << word << before << "12 " << 0 << 3;
    QTest::newRow("word after first") << "12 34" << 0 << word << after << "34" << 3 << 5;
    QTest::newRow("leading blanks") << "  12" << 0 << word << at << "  " << 0 << 2;
    QTest::newRow("blanks only") << "   " << 1 << word << at << "   " << 0 << 3;

    QTest::newRow("char at 0") << "10" << 0 << chr << at << "1" << 0 << 1;
    QTest::newRow("char in the middle") << "1000000" << 3 << chr << at << "0" << 3 << 4;
    // Characters differ from words here: at the end, and at -1 which means the end, there is no
    // character to give.
    QTest::newRow("char at the end is none") << "10" << 2 << chr << at << "" << 2 << 2;
    QTest::newRow("char at -1 is none") << "10" << -1 << chr << at << "" << 2 << 2;
    // Before the end comes the last character, 1..2, although the piece at the end is empty.
    QTest::newRow("char before the end") << "10" << 2 << chr << before << "0" << 1 << 2;
    QTest::newRow("char before 0") << "10" << 0 << chr << before << "" << 0 << 0;
    QTest::newRow("char after 0") << "10" << 0 << chr << after << "0" << 1 << 2;
    QTest::newRow("char after the last") << "10" << 1 << chr << after << "" << 2 << 2;
    QTest::newRow("char past the end") << "10" << 7 << chr << at << "" << 2 << 2;
    // A negative offset other than -1 is held to the start, so the empty piece lies at 0..0 and
    // not at the end.
    QTest::newRow("char far before 0") << "10" << -5 << chr << at << "" << 0 << 0;
    // The emoji takes two UTF-16 units, so the text has length 3 and the piece from offset 1 must
    // run to 3; a cut at 2 would split the pair.
    QTest::newRow("surrogate pair is one char")
        << QString::fromUtf8("1\U0001F600") << 1 << chr << at << QString::fromUtf8("\U0001F600") << 1 << 3;

    QTest::newRow("line is the whole text") << "12 34" << 1 << line << at << "12 34" << 0 << 5;
    QTest::newRow("line at the end") << "12 34" << 5 << line << at << "12 34" << 0 << 5;
    QTest::newRow("no line before") << "12 34" << 1 << line << before << "" << 0 << 0;
    // The blank after the full stop belongs to the first sentence, 0..6, so the second one starts
    // at 6.
    QTest::newRow("sentence") << "Ahoj. Nazdar" << 7 << sentence << at << "Nazdar" << 6 << 12;
    QTest::newRow("sentence before") << "Ahoj. Nazdar" << 7 << sentence << before << "Ahoj. " << 0 << 6;
    QTest::newRow("no boundary") << "12 34" << 2 << QAccessible::NoBoundary << at << "12 34" << 0 << 5;

    // An empty text has the same answer for each boundary: an empty piece at 0..0, also where -1
    // is asked for. The number in the name keeps the rows of the loop apart.
    for (const QAccessible::TextBoundaryType boundary : EveryBoundary) {
        const QByteArray name = QByteArray::number(int(boundary));
        QTest::newRow("empty, boundary " + name) << "" << 0 << boundary << at << "" << 0 << 0;
        QTest::newRow("empty at -1, boundary " + name) << "" << -1 << boundary << after << "" << 0 << 0;
    }
}

// Calls the splitting directly, with no window or widget, so a failure here lies in PieceOfText
// and not in the interfaces that the later tests go through.
void TestAccessibleText::pieces()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(QAccessible::TextBoundaryType, boundary);
    QFETCH(PieceSide, side);
    QFETCH(QString, piece);
    QFETCH(int, start);
    QFETCH(int, end);

    const TextPiece got = PieceOfText(text, offset, 0, boundary, side);
    QCOMPARE(got.text, piece);
    QCOMPARE(got.start, start);
    QCOMPARE(got.end, end);
}

void TestAccessibleText::everyQueryOnEveryBoxAnswersPromptly_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    for (const char* box : {"Edit1", "Edit2", "Edit3", "Edit7"}) {
        for (const char* value : {"10", "1", "1000000", "25.937424601", "1.5E20", "12 34", "", " "})
            QTest::addRow("%s '%s'", box, value) << box << value;
    }
    // Long enough to show a query whose cost grows steeply with the text; over 100 characters the
    // walk piece by piece is left out.
    QTest::newRow("Edit1 long paste") << "Edit1" << QString(30000, u'9');
}

void TestAccessibleText::everyQueryOnEveryBoxAnswersPromptly()
{
    QFETCH(QString, box);
    QFETCH(QString, value);
    WindowFixture window;
    QLineEdit* edit = Box(box);
    QVERIFY(edit);
    // setText puts the value in without the key handling that typed text goes through, so a row
    // may hold what the keyboard would refuse.
    edit->setText(value);
    edit->setFocus();
    edit->setCursorPosition(int(value.size() / 2));
    // The interface is kept by Qt's own cache and goes with the widget, so the test does not
    // delete it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
    QVERIFY(accessible);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    const int length = int(value.size());
    QCOMPARE(text->characterCount(), length);
    // What a reader reads on focus: the whole value.
    QCOMPARE(text->text(0, text->characterCount()), value);
    QCOMPARE(accessible->text(QAccessible::Value), value);

    EveryQueryAnswersPromptly(text, value);
}

void TestAccessibleText::everyQueryOnThePanelAnswersPromptly_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("shown");
    QTest::newRow("number") << "10" << "10";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("sentences over lines") << "Zadání.\r\nSestavte program. Pak jej spusťte.\r\n"
                                          << "Zadání.\nSestavte program. Pak jej spusťte.\n";
    // Three line ends of two characters become three of one, so the panel's text is 5 characters
    // long. Offsets count in that text and not in the content that was set.
    QTest::newRow("empty lines") << "a\r\n\r\n\r\nb" << "a\n\n\nb";
    QTest::newRow("long line") << QString(20000, u'x') << QString(20000, u'x');
}

// The panel's paragraphs are pieces of a reader's walk like a line edit's
// text; Qt's own answer to a sentence query at the panel's end never came.
void TestAccessibleText::everyQueryOnThePanelAnswersPromptly()
{
    QFETCH(QString, content);
    QFETCH(QString, shown);
    WindowFixture window;
    Form1->Memo1->SetText(content);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Form1->Memo1);
    QVERIFY(accessible && accessible->textInterface());
    QCOMPARE(accessible->textInterface()->text(0, accessible->textInterface()->characterCount()), shown);
    EveryQueryAnswersPromptly(accessible->textInterface(), shown);
}

void TestAccessibleText::panelLinesAreTheRowsItShows_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("wrapped");
    const QString sentence = QStringLiteral("Sestavte program, který spočítá zůstatek na účtu po zadaném počtu let. ");
    QTest::newRow("paragraph wrapped into rows") << sentence.repeated(4) << true;
    QTest::newRow("wrapped paragraph between short ones")
        << QStringLiteral("Zadání\r\n") + sentence.repeated(3) + QStringLiteral("\r\n\r\nKonec") << true;
    // 400 digits with no blank: the row has to be broken inside the run, which a split at blanks
    // alone would miss.
    QTest::newRow("run without a break opportunity") << QString(400, u'8') << true;
    QTest::newRow("short lines") << QStringLiteral("a\r\n\r\nb") << false;
}

// A reader moving by line hears one row of what the panel shows at a time:
// the characters of a line piece stand on one row, the next piece on the
// next row, and the pieces walked forward and back tile the text.
void TestAccessibleText::panelLinesAreTheRowsItShows()
{
    QFETCH(QString, content);
    QFETCH(bool, wrapped);
    WindowFixture window;
    Form1->Memo1->SetText(content);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Form1->Memo1);
    QVERIFY(accessible && accessible->textInterface());
    QAccessibleTextInterface* text = accessible->textInterface();
    const int length = text->characterCount();
    const QString shown = text->text(0, length);

    // The top of a character's rectangle is taken as its row: characters of one row must share it,
    // and it must grow from one piece to the next.
    const auto rowOf = [&](int offset) { return text->characterRect(offset).top(); };
    QString joined;
    int rows = 0;
    int previousStart = -1;
    // Lower than any real row, so the first line passes the same check as the rest.
    int previousRow = std::numeric_limits<int>::min();
    // The body moves to the end of the piece while the loop's own step counts the rows. The checks
    // on start and end make sure that it moves on.
    for (int at = 0; at < length; ++rows) {
        int start = -1, end = -1;
        const QString line = text->textAtOffset(at, QAccessible::LineBoundary, &start, &end);
        const QString where = QString("line %1, %2..%3: '%4'").arg(rows).arg(start).arg(end).arg(line);
        QCOMPARE(start, at);
        QVERIFY2(end > start, qPrintable(where));
        const int row = rowOf(start);
        QVERIFY2(row > previousRow, qPrintable(where));
        // A newline belongs to the piece that it ends but is left out of the comparison of rows.
        for (int offset = start; offset < end; ++offset)
            if (shown[offset] != u'\n')
                QVERIFY2(rowOf(offset) == row, qPrintable(where + QString(" at %1").arg(offset)));

        // The same piece from any offset in it, and its neighbours from it.
        int otherStart = -1, otherEnd = -1;
        QCOMPARE(text->textAtOffset(end - 1, QAccessible::LineBoundary, &otherStart, &otherEnd), line);
        // The first line has nothing before it and the last nothing after it, so a neighbour is
        // asked for only where there is one.
        if (previousStart >= 0) {
            text->textBeforeOffset(start, QAccessible::LineBoundary, &otherStart, &otherEnd);
            QCOMPARE(otherStart, previousStart);
            QCOMPARE(otherEnd, start);
        }
        if (end < length) {
            text->textAfterOffset(start, QAccessible::LineBoundary, &otherStart, &otherEnd);
            QCOMPARE(otherStart, end);
        }
        joined += line;
        previousStart = start;
        previousRow = row;
        at = end;
    }
    QCOMPARE(joined, shown);
    // A trailing newline opens no further piece. Three paragraphs "a", "" and "b" have two
    // newlines between them and give 2 + 1 = 3; with one more newline at the end the count is 3
    // and nothing is added.
    const int paragraphs = int(shown.count(u'\n')) + (shown.endsWith(u'\n') ? 0 : 1);
    if (wrapped)
        QVERIFY2(rows > paragraphs, qPrintable(QString("%1 rows").arg(rows)));
    else
        QCOMPARE(rows, paragraphs);
}

void TestAccessibleText::attributeRunCoversTheWholeValue_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    for (const char* box : {"Edit1", "Edit2", "Edit3", "Edit7"}) {
        // A reader cut "10" to "1" and "1000000" to "100000" at the run's end.
        for (const char* value : {"1", "10", "1000000", "25.937424601"})
            QTest::addRow("%s '%s'", box, value) << box << value;
    }
}

void TestAccessibleText::attributeRunCoversTheWholeValue()
{
    QFETCH(QString, box);
    QFETCH(QString, value);
    WindowFixture window;
    QLineEdit* edit = Box(box);
    edit->setText(value);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(edit)->textInterface();
    const int length = int(value.size());
    QString first;
    // The length and -1 are asked for as well as the characters, since a caret behind the last
    // character must still get the run of the whole value.
    for (const int offset : {0, length / 2, length - 1, length, -1}) {
        int start = -7, end = -7;
        const QString attributes = text->attributes(offset, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, length);
        // Qt's bridge passes "name:value;" pairs on as the run's attributes.
        QVERIFY2(attributes.contains("font-family:\"" + QFontInfo(edit->font()).family() + "\";"),
                 qPrintable(attributes));
        // The size may be fractional, so the pattern takes digits and points before the unit. The
        // family checked above is the one in use, which QFontInfo resolves, and not the one asked
        // for.
        QVERIFY2(attributes.contains(QRegularExpression("font-size:[0-9.]+pt;")), qPrintable(attributes));
        // The answer for the first offset is the measure for the rest: one run has one set of
        // attributes wherever it is asked for.
        if (first.isEmpty())
            first = attributes;
        QCOMPARE(attributes, first);
    }
}

void TestAccessibleText::readerEditsAsAPasteWouldExceptInTheResult_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("expected");
    // The digits-only filter is for typing: a reader's text passes as a paste does.
    QTest::newRow("insert in the middle") << "Edit1" << "insert" << 1 << 1 << "a5" << "1a50";
    QTest::newRow("insert at the end") << "Edit2" << "insert" << 2 << 2 << "5" << "105";
    // The box holds "10" before the edit. Offset 9 is held to its length 2, so the digit lands
    // behind it.
    QTest::newRow("insert past the end lands at the end") << "Edit3" << "insert" << 9 << 9 << "5" << "105";
    QTest::newRow("delete") << "Edit1" << "delete" << 0 << 1 << "" << "0";
    // As an end, -1 means the end of the text, so only the "1" is left.
    QTest::newRow("delete to -1") << "Edit2" << "delete" << 1 << -1 << "" << "1";
    QTest::newRow("replace all") << "Edit3" << "replace" << 0 << 2 << "120" << "120";
    // The two offsets play no part when the value is set as a whole.
    QTest::newRow("set value") << "Edit1" << "value" << 0 << 0 << "2,5" << "2,5";
    // The result box is read-only for a reader as for the keyboard.
    QTest::newRow("result insert") << "Edit7" << "insert" << 0 << 0 << "5" << "10";
    QTest::newRow("result delete") << "Edit7" << "delete" << 0 << 2 << "" << "10";
    QTest::newRow("result replace") << "Edit7" << "replace" << 0 << 2 << "99" << "10";
    QTest::newRow("result value") << "Edit7" << "value" << 0 << 0 << "99" << "10";
}

void TestAccessibleText::readerEditsAsAPasteWouldExceptInTheResult()
{
    QFETCH(QString, box);
    QFETCH(QString, how);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, argument);
    QFETCH(QString, expected);
    WindowFixture window;
    QLineEdit* edit = Box(box);
    // setText also empties the undo history, so one undo later on takes back the reader's edit and
    // nothing earlier.
    edit->setText("10");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    // The read-only result box has this interface too; for that box the test is that its methods
    // change nothing.
    QVERIFY(editable);
    if (how == "insert")
        editable->insertText(start, argument);
    else if (how == "delete")
        editable->deleteText(start, end);
    else if (how == "replace")
        editable->replaceText(start, end, argument);
    else
        accessible->setText(QAccessible::Value, argument);
    QCOMPARE(edit->text(), expected);
    QCOMPARE(accessible->text(QAccessible::Value), expected);
    QCOMPARE(accessible->state().readOnly, edit->isReadOnly());
    QCOMPARE(accessible->state().editable, !edit->isReadOnly());
    // Rows that expect "10" have nothing to take back, and setting the whole value is not held to
    // an undo. The others must come back in a single step, also a replacement, which both deletes
    // and inserts.
    if (how != "value" && expected != "10") {
        // Undone as a paste would be.
        edit->undo();
        QCOMPARE(edit->text(), QString("10"));
    }
}

void TestAccessibleText::selectionAndCaretFollowTheBox()
{
    WindowFixture window;
    QLineEdit* edit = Form1->Edit7;
    edit->setText("25.937424601");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
    QAccessibleTextInterface* text = accessible->textInterface();

    // A reader selects in the read-only result to copy it.
    text->setSelection(0, 3, 6);
    // Offsets 3 to 6 with the end left out: in "25.937424601" they are the characters 9, 3 and 7.
    QCOMPARE(edit->selectedText(), QString("937"));
    QCOMPARE(text->selectionCount(), 1);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 3);
    QCOMPARE(end, 6);
    text->removeSelection(0);
    QVERIFY(!edit->hasSelectedText());
    QCOMPARE(text->selectionCount(), 0);
    // From 0 to -1 is the whole text, -1 again standing for the end.
    text->addSelection(0, -1);
    QCOMPARE(edit->selectedText(), edit->text());

    text->setCursorPosition(4);
    QCOMPARE(edit->cursorPosition(), 4);
    QCOMPARE(text->cursorPosition(), 4);
    text->setCursorPosition(99);
    // The text has 12 characters, so 12 is the last place where a caret can stand and 99 is held
    // to it.
    QCOMPARE(edit->cursorPosition(), 12);

    // Where each character stands: left to right inside the box, and the
    // point in a character's box finds it again.
    QRect previous;
    for (int offset = 0; offset < 12; ++offset) {
        const QRect rect = text->characterRect(offset);
        QVERIFY2(!rect.isEmpty(), qPrintable(QString::number(offset)));
        QVERIFY(QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).intersects(rect));
        if (!previous.isNull())
            QVERIFY(rect.left() > previous.left());
        // The point lies a quarter of the width left of the centre, since a hit near the middle
        // could count towards the gap behind the character and give the next offset.
        QCOMPARE(text->offsetAtPoint(rect.center() - QPoint(rect.width() / 4, 0)), offset);
        previous = rect;
    }
    // Offset 12 is behind the last character and has no rectangle. Here -1 does not stand for the
    // end.
    QVERIFY(text->characterRect(12).isNull());
    QVERIFY(text->characterRect(-1).isNull());
    // A point outside the box belongs to no character, which the interface reports as -1.
    QCOMPARE(text->offsetAtPoint(edit->mapToGlobal(QPoint(-20, -20))), -1);
}

// Expands to a main that builds the application object before the test object. The .moc include
// after it holds the meta-object code of the class declared in this source file, so it has to come
// after the class.
SPORENI_TEST_MAIN(TestAccessibleText)
#include "tst_accessible_text.moc"
