#pragma once

#include "core/BalanceTable.h"
#include "core/FormatSettings.h"

#include <QObject>
#include <QPointer>

#include <memory>

class BalanceTableDialog;
class TargetDialog;
class QAction;
class QMenu;
class TForm1;
class TImage;

// The chart's context menu: the table of balances of the last completed
// calculation, the result onto the clipboard, the chart as a PNG picture,
// and the input that reaches a target amount.
// The chart takes the focus by click and by Tab after the window's other
// controls; the right button, the Menu key and Shift+F10 open the menu.
class ChartMenu : public QObject {
    Q_OBJECT
public:
    explicit ChartMenu(TForm1* form);

    static ChartMenu* Of(const TForm1* form);

    // The rows of the press that has just completed replace the previous.
    void SetTable(BalanceTable table);
    std::shared_ptr<BalanceTable> Table() const { return table_; }
    // A press of "Výpočet" has begun: until it completes, whether it fails,
    // is stopped or still runs, the rows are the previous result's and the
    // dialog says so.
    void PressStarted();
    bool TableIsStale() const { return stale_; }

    QMenu* Menu() const { return menu_; }
    QAction* TableAction() const { return tableAction_; }
    QAction* CopyResultAction() const { return copyResultAction_; }
    QAction* SaveChartAction() const { return saveChartAction_; }
    QAction* TargetAction() const { return targetAction_; }
    // The dialog, once it has been opened.
    BalanceTableDialog* Dialog() const;
    TargetDialog* Target() const;

    void ShowTable();
    void CopyResult();
    void SaveChart();
    void ShowTarget();
    // The chart's picture as PNG into `path`, pixel for pixel.
    bool SaveChartTo(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateActions();
    void Popup(const QPoint& global);

    TForm1* form_;
    TImage* image_;
    QMenu* menu_;
    QAction* tableAction_;
    QAction* copyResultAction_;
    QAction* saveChartAction_;
    QAction* targetAction_;
    std::shared_ptr<BalanceTable> table_;
    bool stale_ = false;
    QPointer<BalanceTableDialog> dialog_;
    QPointer<TargetDialog> target_;
};

// The table a press of "Výpočet" is about to fill: its mode and inputs as
// read at the press, no rows until the run has completed.
BalanceTable BalanceTableOfPress(const FormatSettings& settings);
