/*
 * Places the note on the form and ties it to the inputs. Show creates the label the first time and
 * finds it again later through Of, among the form's direct children; Hide leaves it there for the
 * next Show. Both also set or clear the result box's description, so that label and description
 * change together.
 */
#include "StaleResultNote.h"

#include "Unit1.h"

#include <QLineEdit>
#include <QRadioButton>

namespace {

const QString NoteText = QStringLiteral("Předchozí výsledek");
const QString NoteDescription =
    QStringLiteral("Předchozí výsledek: výpočet s nynějším zadáním byl přerušen, částka k němu nepatří.");

} // namespace

StaleResultNote::StaleResultNote(TForm1* form) : QLabel(NoteText, form)
{
    setObjectName(QStringLiteral("StaleResultNote"));
    // On the caption's row, ending where the result box ends: the one free
    // place beside the box that no other control takes.
    const int right = form->Edit7->geometry().right();
    const int left = form->Label5->geometry().right() + 7;
    // QRect::right() is x + width - 1, hence the + 1: from 100 to 199 is 100 wide.
    setGeometry(left, form->Label5->y(), right - left + 1, form->Label5->height());
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setAccessibleDescription(NoteDescription);
    for (QLineEdit* input : {form->Edit1, form->Edit2, form->Edit3})
        connect(input, &QLineEdit::textChanged, this, [form] { Hide(form); });
    for (QRadioButton* choice : form->findChildren<QRadioButton*>())
        connect(choice, &QAbstractButton::toggled, this, [form] { Hide(form); });
}

StaleResultNote* StaleResultNote::Of(const TForm1* form)
{
    return form->findChild<StaleResultNote*>(QString(), Qt::FindDirectChildrenOnly);
}

void StaleResultNote::Show(TForm1* form)
{
    StaleResultNote* note = Of(form);
    if (!note)
        note = new StaleResultNote(form);
    note->show();
    form->Edit7->setAccessibleDescription(NoteDescription);
}

void StaleResultNote::Hide(TForm1* form)
{
    StaleResultNote* note = Of(form);
    // isHidden() asks about the note itself, so the test holds even while the form is not on the
    // screen.
    if (!note || note->isHidden())
        return;
    note->hide();
    form->Edit7->setAccessibleDescription(QString());
}
