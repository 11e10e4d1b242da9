#include "ChartMenu.h"

#include "TargetDialog.h"
#include "Unit1.h"
#include "gui/BalanceTableDialog.h"
#include "gui/SaveFile.h"
#include "gui/TApplication.h"
#include "gui/TImage.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QIODevice>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

ChartMenu::ChartMenu(TForm1* form) : QObject(form->Image1), form_(form), image_(form->Image1)
{
    setObjectName(QStringLiteral("ChartMenu"));
    // Created first, the chart heads the window's focus chain, which is a
    // ring: Tab reaches it after the last control and goes on to the first
    // box, so the order of Tab before it stays as it was. Only where the
    // focus starts must be said, or it would start on the chart.
    image_->setFocusPolicy(Qt::StrongFocus);
    form->Edit1->setFocus(Qt::OtherFocusReason);
    menu_ = new QMenu(image_);
    tableAction_ = menu_->addAction(QStringLiteral("&Tabulka zůstatků…"), this, &ChartMenu::ShowTable);
    copyResultAction_ = menu_->addAction(QStringLiteral("&Kopírovat výsledek"), this, &ChartMenu::CopyResult);
    saveChartAction_ = menu_->addAction(QStringLiteral("&Uložit graf jako obrázek…"), this, &ChartMenu::SaveChart);
    targetAction_ = menu_->addAction(QStringLiteral("&Dopočítat k cílové částce…"), this, &ChartMenu::ShowTarget);
    UpdateActions();
    connect(menu_, &QMenu::aboutToShow, this, &ChartMenu::UpdateActions);
    image_->installEventFilter(this);
}

ChartMenu* ChartMenu::Of(const TForm1* form)
{
    return form->Image1->findChild<ChartMenu*>(QStringLiteral("ChartMenu"), Qt::FindDirectChildrenOnly);
}

BalanceTableDialog* ChartMenu::Dialog() const
{
    return dialog_;
}

TargetDialog* ChartMenu::Target() const
{
    return target_;
}

void ChartMenu::SetTable(BalanceTable table)
{
    if (table.IsEmpty())
        return;
    table_ = std::make_shared<BalanceTable>(std::move(table));
    stale_ = false;
    if (dialog_)
        dialog_->SetTable(table_, stale_);
    UpdateActions();
}

void ChartMenu::PressStarted()
{
    if (!table_ || stale_)
        return;
    stale_ = true;
    if (dialog_)
        dialog_->SetStale(true);
}

void ChartMenu::UpdateActions()
{
    tableAction_->setEnabled(table_ != nullptr);
    copyResultAction_->setEnabled(!form_->Edit7->text().isEmpty());
    saveChartAction_->setEnabled(image_->HasPicture());
}

void ChartMenu::Popup(const QPoint& global)
{
    UpdateActions();
    menu_->popup(global);
    // A reader hears the first item that can be chosen.
    for (QAction* action : menu_->actions()) {
        if (action->isEnabled()) {
            menu_->setActiveAction(action);
            break;
        }
    }
}

bool ChartMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != image_)
        return false;
    // The keyboard opens the menu at the chart's top left corner, clear of
    // the hint that the pointer may have brought up.
    const QPoint atChart = image_->mapToGlobal(QPoint(image_->width() / 4, image_->height() / 4));
    if (event->type() == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        Popup(menuEvent->reason() == QContextMenuEvent::Mouse ? menuEvent->globalPos() : atChart);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier)) {
            Popup(atChart);
            return true;
        }
    }
    return false;
}

void ChartMenu::ShowTable()
{
    if (!table_)
        return;
    if (!dialog_) {
        dialog_ = new BalanceTableDialog(form_);
        dialog_->SetTable(table_, stale_);
    }
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
    dialog_->View()->setFocus();
}

void ChartMenu::ShowTarget()
{
    if (!target_)
        target_ = new TargetDialog(form_);
    target_->show();
    target_->raise();
    target_->activateWindow();
    target_->TargetEdit()->setFocus();
}

void ChartMenu::CopyResult()
{
    if (!form_->Edit7->text().isEmpty())
        QGuiApplication::clipboard()->setText(form_->Edit7->text());
}

void ChartMenu::SaveChart()
{
    if (!image_->HasPicture())
        return;
    const QString path = ChooseFileToSave(form_, QStringLiteral("Uložit graf jako obrázek"), QStringLiteral("graf.png"),
                                          QStringLiteral("Obrázky PNG (*.png)"), QStringLiteral("png"),
                                          QStandardPaths::PicturesLocation, Application->LastSaveFolder);
    if (!path.isEmpty())
        SaveChartTo(path);
}

bool ChartMenu::SaveChartTo(const QString& path)
{
    // A copy: the picture must not change under the writer.
    const QImage picture = image_->Picture();
    return SaveAtomically(form_, path,
                          [&](QIODevice& file) { return picture.save(&file, "PNG") ? Written::All : Written::Failed; })
        == SaveOutcome::Saved;
}

BalanceTable BalanceTableOfPress(const FormatSettings& settings)
{
    const std::optional<DepositPeriod> deposits = PressedDepositPeriod();
    if (!deposits)
        return {};
    // Balance still holds the deposit as read at the press.
    return BalanceTable({*deposits, Form1->RadioButton4->Checked(), Balance, RatePercent, PeriodMonths}, settings);
}
