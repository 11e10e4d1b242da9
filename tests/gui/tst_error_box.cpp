/*
 * Opens the application's error box with messages of many sizes and checks what it showed, where,
 * and what its accessible names say. The tests build a BoxInspector before they trigger the box,
 * because its timer has to find the box while it is open, fill an OpenBox and close it. They read
 * that record once the triggering call has returned, and the Verify helpers judge it. One test
 * opens no box and calls the shortening function directly with small bounds.
 */
#include "TestMain.h"
#include "Unit1.h"
#include "WindowFixture.h"

#include "gui/ErrorBox.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QLabel>
#include <QScreen>
#include <QTextLayout>
#include <QtTest>

#include <optional>

namespace {

// Walks the accessible tree depth first. Each name or description adds 0 or 1, so a text that
// holds the message twice still counts once, while a node with the message in both its name and
// its description counts 2.
int TimesTold(QAccessibleInterface* accessible, const QString& message)
{
    // Every string contains the empty one, so an empty message would count each text in the tree.
    if (!accessible || message.isEmpty())
        return 0;
    int times = 0;
    for (const QAccessible::Text text : {QAccessible::Name, QAccessible::Description})
        times += accessible->text(text).contains(message);
    for (int child = 0; child < accessible->childCount(); ++child)
        times += TimesTold(accessible->child(child), message);
    return times;
}

// What a box showed and where, taken while it is open; the box is then
// closed with its OK button.
struct OpenBox {
    QString shown;
    bool textFitsItsLabel = false;
    bool shownAsPlainText = false;
    // The accessible name of the label; empty when the box has no such label.
    QString spoken;
    // How many names and descriptions in the box's accessible tree carry the
    // message: a reader speaks each of them.
    int timesSpoken = 0;
    QRect frame;
    // In screen coordinates, like the available area it is compared with; empty when the box has
    // no OK button.
    QRect okButton;
    QRect available;
};

class BoxInspector {
public:
    BoxInspector()
    {
        // The timer is a member, so the connection ends with the inspector and the lambda cannot
        // run on a destroyed one.
        QObject::connect(&timer_, &QTimer::timeout, [this] { Inspect(); });
        // Repeats, as the box is not open yet when the inspector is built.
        timer_.start(10);
    }
    const std::optional<OpenBox>& Box() const { return box_; }

private:
    void Inspect()
    {
        // Null while no modal widget is open or when it is of another type; the next tick looks
        // again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QAccessibleInterface* accessible = label ? QAccessible::queryAccessibleInterface(label) : nullptr;
        // Wrapped where a person would see it wrap: at spaces and at
        // zero-width spaces, never through a word.
        bool fits = false;
        if (label) {
            // With word wrap alone, a word wider than the label makes the needed rectangle wider
            // than the label, and the width check below catches it. The tall rectangle leaves the
            // height free to grow.
            const QRect needed =
                QFontMetrics(label->font())
                    .boundingRect(QRect(0, 0, label->width(), 1 << 20), Qt::TextWordWrap, label->text());
            fits = needed.width() <= label->width() && needed.height() <= label->height()
                && box->rect().contains(QRect(label->mapTo(box, QPoint(0, 0)), label->size()));
        }
        // The invisible break opportunities aside, the text is the box's.
        box_ = OpenBox{box->text().remove(QChar(0x200B)),
                       fits,
                       label && label->textFormat() == Qt::PlainText,
                       accessible ? accessible->text(QAccessible::Name) : QString(),
                       TimesTold(QAccessible::queryAccessibleInterface(box),
                                 accessible ? accessible->text(QAccessible::Name) : QString()),
                       box->frameGeometry(),
                       ok ? QRect(ok->mapTo(box, QPoint(0, 0)) + box->geometry().topLeft(), ok->size()) : QRect(),
                       box->screen()->availableGeometry()};
        // Taken down only after the record is complete. Without an OK button the box is closed all
        // the same, so that the test is not left waiting on it.
        if (ok)
            ok->click();
        else
            box->close();
    }

    QTimer timer_;
    std::optional<OpenBox> box_;
};

// No separator follows the last line: 300 lines of "1" joined by "\n" make 300 + 299 = 599
// characters.
QString Lines(const QString& line, int count, const QString& separator = QStringLiteral("\n"))
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << line;
    return lines.join(separator);
}

// A failed check returns from this helper alone; the calling test is marked as failed but runs on.
void VerifyFitsItsScreen(const OpenBox& box)
{
    QVERIFY2(box.available.contains(box.frame),
             qPrintable(QStringLiteral("box %1x%2 at %3,%4 on %5x%6")
                            .arg(box.frame.width())
                            .arg(box.frame.height())
                            .arg(box.frame.x())
                            .arg(box.frame.y())
                            .arg(box.available.width())
                            .arg(box.available.height())));
    QVERIFY(box.textFitsItsLabel);
    // Typed markup shows as typed, tags and all.
    QVERIFY(box.shownAsPlainText);
    QVERIFY(!box.okButton.isEmpty());
    QVERIFY(box.available.contains(box.okButton));
}

// A shortened text keeps a beginning and an end of the message around "…",
// cut between whole characters and whole line breaks.
void VerifyShortenedFrom(const QString& shown, const QString& message)
{
    const qsizetype mark = shown.indexOf(QChar(0x2026));
    QVERIFY(mark > 0);
    const QString head = shown.left(mark);
    const QString tail = shown.mid(mark + 1);
    QVERIFY(message.startsWith(head));
    QVERIFY(message.endsWith(tail));
    // Something must really have been cut: a whole message with "…" put into it would pass the two
    // checks above.
    QVERIFY(head.size() + tail.size() < message.size());
    QVERIFY(!head.back().isHighSurrogate() && !tail.isEmpty() && !tail.front().isLowSurrogate());
    QVERIFY(!(head.endsWith(u'\r') && tail.startsWith(u'\n')));
    QVERIFY(shown.size() <= ErrorBox::ShownCharacters + 1);
}

} // namespace

// The error box fits the screen whatever the message; a message a person
// would type shows exactly, and a screen reader always gets all of it.
class TestErrorBox : public QObject {
    Q_OBJECT
private slots:
    void boxFitsTheScreen_data();
    void boxFitsTheScreen();
    void absurdInputInVklad();
    void quotedInputCannotReorderTheMessage();
    void shortenedInTheMiddle_data();
    void shortenedInTheMiddle();
};

void TestErrorBox::boxFitsTheScreen_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("shownWhole");

    QTest::newRow("typical") << "'abc' is not a valid floating point value" << true;
    QTest::newRow("a typed input of 200 characters")
        << "'" + QString(200, u'7') + "' is not a valid floating point value" << true;
    QTest::newRow("markup is text") << "'<b>1</b>' is not a valid floating point value" << true;
    // The box adds a full stop to these.
    QTest::newRow("as long as is shown whole") << QString(ErrorBox::ShownCharacters - 1, u'a') << true;
    QTest::newRow("as many lines as are shown whole") << Lines(QStringLiteral("1"), ErrorBox::ShownLines) << true;
    // The full stop takes this message to ShownCharacters + 1, one past what is shown whole.
    QTest::newRow("one character more") << QString(ErrorBox::ShownCharacters, u'a') << false;
    QTest::newRow("one line more") << Lines(QStringLiteral("1"), ErrorBox::ShownLines + 1) << false;
    QTest::newRow("300 lines") << "'" + Lines(QStringLiteral("1"), 300) + "' is not a valid floating point value"
                               << false;
    QTest::newRow("300 CR LF lines") << Lines(QStringLiteral("1"), 300, QStringLiteral("\r\n")) << false;
    QTest::newRow("100 000 characters without a space") << QString(100000, u'9') << false;
    QTest::newRow("5 000 words") << Lines(QStringLiteral("slovo"), 5000, QStringLiteral(" ")) << false;
    QTest::newRow("long lines") << Lines(QString(400, u'8'), 50) << false;
    QTest::newRow("wide characters") << QString(3000, QChar(0x5B57)) << false;
}

void TestErrorBox::boxFitsTheScreen()
{
    QFETCH(QString, message);
    QFETCH(bool, shownWhole);

    WindowFixture window;
    BoxInspector inspector;
    Application->ShowException(message);
    QVERIFY(inspector.Box());
    const OpenBox& box = *inspector.Box();
    VerifyFitsItsScreen(box);
    // The full stop is expected after a last character that sorts above "." in Unicode: "1" (0x31)
    // gets one, a message that already ends with "." (0x2E) does not.
    const QString text = message.back() > u'.' ? message + "." : message;
    // The label's accessible name has to carry the whole message even when the visible text is
    // shortened.
    QCOMPARE(box.spoken, text);
    QCOMPARE(box.timesSpoken, 1);
    if (shownWhole)
        QCOMPARE(box.shown, text);
    else
        VerifyShortenedFrom(box.shown, text);
}

void TestErrorBox::absurdInputInVklad()
{
    WindowFixture window;
    QGuiApplication::clipboard()->setText(Lines(QStringLiteral("1"), 300));
    Form1->Edit1->clear();
    QTest::keyClick(Form1->Edit1, Qt::Key_V, Qt::ControlModifier);
    const QString input = Form1->Edit1->text();
    // The single-line edit has to keep the line breaks as characters, 300 digits and 299 breaks,
    // or the message would not be the many-lined one this test is about.
    QCOMPARE(input.size(), 599);

    BoxInspector inspector;
    Form1->Button1->click();
    QVERIFY(inspector.Box());
    VerifyFitsItsScreen(*inspector.Box());
    QCOMPARE(inspector.Box()->spoken, "'" + input + "' is not a valid floating point value.");
    QGuiApplication::clipboard()->clear();
}

// A right-to-left override pasted into "Vklad" turns around only what was
// pasted: the message around the quote still reads from left to right.
void TestErrorBox::quotedInputCannotReorderTheMessage()
{
    WindowFixture window;
    QGuiApplication::clipboard()->setText(QStringLiteral("\u202Eabc"));
    Form1->Edit1->clear();
    QTest::keyClick(Form1->Edit1, Qt::Key_V, Qt::ControlModifier);
    BoxInspector inspector;
    Form1->Button1->click();
    QGuiApplication::clipboard()->clear();
    QVERIFY(inspector.Box());
    const QString shown = inspector.Box()->shown;
    QVERIFY2(shown.endsWith("' is not a valid floating point value."), qPrintable(shown));

    QTextLayout layout(shown, Form1->font());
    QTextOption option;
    // The base direction is fixed, so the order found below comes from the text and its control
    // characters and not from a guessed paragraph direction.
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough to hold the message on one line, as the x positions of words on different lines
    // could not be compared.
    line.setLineWidth(1e6);
    layout.endLayout();
    // Turns a place in the text into the place where it is drawn; words read from left to right
    // when these values grow in the order of the text.
    const auto x = [&](const QString& word) { return line.cursorToX(int(shown.lastIndexOf(word))); };
    QVERIFY(x(" is ") < x(" valid "));
    QVERIFY(x(" valid ") < x(" value"));
    QVERIFY(line.cursorToX(0) < x(" is "));
}

void TestErrorBox::shortenedInTheMiddle_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("lines");

    const QString pair = QString::fromUtf16(u"\U0001F4B0");
    QTest::newRow("surrogate pairs") << pair.repeated(400) << 101 << 20;
    // The leading "a" moves each pair from an even to an odd index, so a cut that falls between
    // pairs in one row would fall inside a pair in the other.
    QTest::newRow("surrogate pairs, other parity") << "a" + pair.repeated(400) << 100 << 20;
    // 200 lines stay far below the bound of 1000, so here the character bound decides where the
    // cut falls.
    QTest::newRow("CR LF lines") << Lines(QStringLiteral("12"), 200, QStringLiteral("\r\n")) << 100 << 1000;
    QTest::newRow("CR LF lines, other parity")
        << Lines(QStringLiteral("123"), 200, QStringLiteral("\r\n")) << 101 << 1000;
    // 599 characters exceed the bound of 500 too, but 20 lines of one digit are reached long
    // before that.
    QTest::newRow("lines bound first") << Lines(QStringLiteral("1"), 300) << 500 << 20;
    QTest::newRow("CR only lines") << Lines(QStringLiteral("1"), 300, QStringLiteral("\r")) << 500 << 20;
}

void TestErrorBox::shortenedInTheMiddle()
{
    QFETCH(QString, message);
    QFETCH(int, characters);
    QFETCH(int, lines);

    const QString shown = ErrorBox::Shortened(message, characters, lines);
    QVERIFY(!shown.contains(QChar(0x200B)));
    VerifyShortenedFrom(shown, message);
    QVERIFY(shown.size() <= characters + 1);
    // CR LF is counted once as "\n" and once as "\r", so it is taken off once: "a\r\nb" gives 1 +
    // 1 - 1 = 1 break.
    QVERIFY(shown.count(u'\n') + shown.count(u'\r') - shown.count(QStringLiteral("\r\n")) <= lines);
}

SPORENI_TEST_MAIN(TestErrorBox)
#include "tst_error_box.moc"
