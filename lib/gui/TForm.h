#pragma once

#include "gui/EventBinding.h"
#include "gui/TWindowCanvas.h"

#include <QMargins>
#include <QWidget>

// A top-level window built from a layout. Its Width and Height are the outer
// size, frame and caption bar included, and it centres itself on the desktop
// when first shown.
//
// The layout was made for a frame of 4-pixel borders and a 30-pixel caption
// bar. A thinner frame leaves the outer size as set and gives the client area
// the rest; a thicker one (GNOME's 37-pixel title bar, or a compositor that
// counts its shadow as frame) would cut the layout short, so the client area
// keeps what the layout needs and the window grows by the extra frame. Width
// and Height count a frame only up to the layout's, so everything placed from
// them (the credit line along the bottom) stays where the layout has it.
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
    static QSize CountedFrame(const QMargins& margins);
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
    bool exposed_ = false;
    // Openbox answers the request before mapping at once; a manager that
    // claims the request but never answers delays the first showing by this
    // much, and its word is still taken whenever it comes.
    static constexpr int FrameRequestWaitMs = 250;
    // How long after its first showing the window still follows what the
    // window manager says of its frame.
    static constexpr int FrameSettleMs = 1000;
    // The frame the layout was made for, both sides together.
    static constexpr QSize DesignFrame{8, 34};
    TWindowCanvas canvas_{this};
};
