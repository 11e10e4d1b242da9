#pragma once

#include "gui/EventBinding.h"
#include "gui/TWindowCanvas.h"

#include <QMargins>
#include <QWidget>

// A top-level window built from a layout. Its Width and Height are the outer
// size, frame and caption bar included, and it centres itself on the desktop
// when first shown.
class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);

    int Width() const;
    int Height() const;
    void SetWidth(int width);
    void SetHeight(int height);

    TWindowCanvas* Canvas() { return &canvas_; }

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }

    // Runs once the derived window is fully constructed: binds the events the
    // layout names to their handlers, each run through `dispatch`, then raises
    // OnCreate.
    void AfterConstruction(const HandlerDispatch& dispatch);

    // Places the window when it is first shown.
    void setVisible(bool visible) override;

signals:
    void OnCreate();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BindEvents(const HandlerDispatch& dispatch);
    QMargins FrameMargins() const;
    void FollowFrameMargins();
    void FollowFrameMargins(const QMargins& margins);
    void SettleIntoFrame();
    void PlaceOnDesktopCentre(const QMargins& margins);

    int outerWidth_ = -1;
    int outerHeight_ = -1;
    QMargins appliedMargins_;
    QSize appliedClientSize_;
    bool placed_ = false;
    bool settled_ = false;
    // Openbox answers at once; a manager that claims the request but never
    // answers delays the first showing by this much.
    static constexpr int FrameRequestTimeoutMs = 1000;
    TWindowCanvas canvas_{this};
};
