/*
 * Brings the text of a paste to a callback without making the window wait on another X11 program
 * that holds the selection. Read passes text that Qt can give at once to Deliver; otherwise it
 * starts a SelectionRead, which asks the holder over its own X connection and gathers the answer,
 * whole or in parts, from the event loop. Text from either route ends in Deliver, which drops it
 * when the widget is gone and puts it off while input is held.
 */
#include "gui/PastedText.h"

#include "gui/InputHold.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

#if SPORENI_HAVE_XCB
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#endif

namespace {

// Runs `paste` once the input of `into`'s window is no longer held: a paste
// asked for before a calculation began lands after it, as input kept for
// after a hold does.
void Deliver(QPointer<QWidget> into, QString text, std::function<void(const QString&)> paste)
{
    if (!into)
        return;
    if (InputHold::Active(into->window())) {
        // Tries again every 50 ms: a hold with 120 ms left lets the paste through on the third
        // retry, at about 150 ms. With `into` as the timer's context, the retry dies with the
        // widget.
        QTimer::singleShot(50, into, [into, text = std::move(text), paste = std::move(paste)]() mutable {
            Deliver(into, std::move(text), std::move(paste));
        });
        return;
    }
    paste(text);
}

#if SPORENI_HAVE_XCB

bool OwnsMode(QClipboard::Mode mode)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return mode == QClipboard::Selection ? clipboard->ownsSelection() : clipboard->ownsClipboard();
}

bool OnX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// xcb allocates replies and events with malloc and leaves the caller to free them.
struct Free {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, Free>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    // Waits for one round trip to the X server, not for any selection holder. The 0 has the server
    // create an atom for a new name.
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Whether anyone holds the selection: the X server answers that itself.
bool SomeoneHolds(QClipboard::Mode mode)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // Without a connection, or a reply below, the answer is yes: Paste is offered rather than
    // hidden on a doubt.
    if (!connection)
        return true;
    const xcb_atom_t selection =
        mode == QClipboard::Selection ? xcb_atom_t(XCB_ATOM_PRIMARY) : Atom(connection, "CLIPBOARD");
    const ReplyPtr<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    return !reply || reply->owner != XCB_WINDOW_NONE;
}

// One read of a selection, on an X connection of its own whose events are
// taken as they come: nothing on the window's thread waits on the holder.
class SelectionRead : public QObject {
public:
    // The widget becomes the parent, so destroying it in mid-read also closes the connection
    // through the destructor. Otherwise the object deletes itself in Finish, so it has to be made
    // with new.
    SelectionRead(QWidget* into, QClipboard::Mode mode, std::function<void(const QString&)> paste)
        : QObject(into), into_(into), paste_(std::move(paste))
    {
        // Qt's own connection carries the window's traffic and hands its
        // events to Qt; the display is the one Qt was given in DISPLAY.
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) {
            Finish(Outcome::NoAnswer);
            return;
        }
        selection_ = Atom(mode == QClipboard::Selection ? "PRIMARY" : "CLIPBOARD");
        utf8_ = Atom("UTF8_STRING");
        incr_ = Atom("INCR");
        property_ = Atom("SPORENI_PASTE");
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // This window is never mapped and is there only to receive the property. Property events
        // are selected at its creation, before the first Convert, so that no part can come
        // unnoticed.
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        Convert(utf8_);

        notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &SelectionRead::TakeEvents);
        deadline_.setSingleShot(true);
        connect(&deadline_, &QTimer::timeout, this, [this] { Finish(Outcome::NoAnswer); });
        deadline_.start(PastedText::AnswerMs);
        // The answers to the atoms' requests may have brought events along.
        QTimer::singleShot(0, this, &SelectionRead::TakeEvents);
    }

    ~SelectionRead() override { Close(); }

private:
    enum class Outcome { Text, NoText, NoAnswer };

    // A transfer in parts is bounded by what any edit can take, and then some.
    static constexpr std::size_t MaxBytes = std::size_t{64} * 1024 * 1024;

    xcb_atom_t Atom(const char* name) const { return ::Atom(connection_, name); }

    void Convert(xcb_atom_t target)
    {
        target_ = target;
        xcb_convert_selection(connection_, window_, selection_, target, property_, XCB_CURRENT_TIME);
        // Requests wait in xcb's buffer, and no reply is asked for here that would push this one
        // out.
        xcb_flush(connection_);
    }

    // The property's value, deleted as it is read: the holder of a transfer
    // in parts takes the deletion as the sign for the next part.
    ReplyPtr<xcb_get_property_reply_t> TakeProperty() const
    {
        // The 1 deletes the property once it is read to its end. The length counts 4-byte units:
        // 67108864 / 4 = 16777216 asks for up to 64 MiB in one go.
        return ReplyPtr<xcb_get_property_reply_t>(
            xcb_get_property_reply(connection_,
                                   xcb_get_property(connection_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                                    static_cast<std::uint32_t>(MaxBytes / 4)),
                                   nullptr));
    }

    void TakeEvents()
    {
        // Runs until the queue is empty, because waiting for a reply in TakeProperty can move
        // events from the socket into xcb's queue, where the notifier would not see them. Finish
        // clears connection_, which ends the loop.
        while (connection_) {
            const ReplyPtr<xcb_generic_event_t> event(xcb_poll_for_event(connection_));
            if (!event) {
                if (xcb_connection_has_error(connection_))
                    Finish(Outcome::NoAnswer);
                return;
            }
            // The top bit marks an event sent by another client, as a holder's answer is: 159 &
            // 127 = 31, the selection notify.
            switch (event->response_type & 0x7F) {
            case XCB_SELECTION_NOTIFY:
                Answered(*reinterpret_cast<const xcb_selection_notify_event_t*>(event.get()));
                break;
            case XCB_PROPERTY_NOTIFY:
                PartCame(*reinterpret_cast<const xcb_property_notify_event_t*>(event.get()));
                break;
            default:
                break;
            }
        }
    }

    void Answered(const xcb_selection_notify_event_t& notify)
    {
        if (notify.requestor != window_ || notify.selection != selection_ || inParts_)
            return;
        // A refused UTF8_STRING leads to one more request, for STRING; a refusal of that ends the
        // read. With no owner the server itself refuses both, so the read ends without a beep.
        if (notify.property == XCB_ATOM_NONE) {
            // Older programs give text only as Latin-1.
            if (target_ == utf8_)
                Convert(XCB_ATOM_STRING);
            else
                Finish(Outcome::NoText);
            return;
        }
        const auto reply = TakeProperty();
        if (!reply) {
            Finish(Outcome::NoText);
            return;
        }
        if (reply->type == incr_) {
            // The deletion above asked for the first part.
            inParts_ = true;
            deadline_.start(PastedText::AnswerMs);
            return;
        }
        Append(*reply);
        Finish(Outcome::Text);
    }

    void PartCame(const xcb_property_notify_event_t& notify)
    {
        // Passes over the first write of the property, which Answered handles, and the events
        // raised by this object's own deletions.
        if (!inParts_ || notify.window != window_ || notify.atom != property_ || notify.state != XCB_PROPERTY_NEW_VALUE)
            return;
        const auto reply = TakeProperty();
        if (!reply) {
            Finish(Outcome::NoText);
            return;
        }
        // An empty part marks the end of the transfer.
        if (xcb_get_property_value_length(reply.get()) == 0) {
            Finish(Outcome::Text);
            return;
        }
        Append(*reply);
        // Tested after appending: exactly 64 MiB still goes on, while one byte more drops
        // everything gathered, with a beep.
        if (static_cast<std::size_t>(bytes_.size()) > MaxBytes) {
            Finish(Outcome::NoAnswer);
            return;
        }
        // Each part gets the full 3000 ms anew: ten parts 2 seconds apart take about 20 seconds
        // and still arrive.
        deadline_.start(PastedText::AnswerMs);
    }

    void Append(xcb_get_property_reply_t& reply)
    {
        if (reply.format == 8)
            bytes_.append(static_cast<const char*>(xcb_get_property_value(&reply)),
                          xcb_get_property_value_length(&reply));
        latin1_ = reply.type == XCB_ATOM_STRING;
    }

    void Close()
    {
        if (!connection_)
            return;
        delete notifier_;
        notifier_ = nullptr;
        xcb_disconnect(connection_);
        connection_ = nullptr;
    }

    void Finish(Outcome outcome)
    {
        deadline_.stop();
        Close();
        if (outcome == Outcome::NoAnswer)
            QApplication::beep();
        if (outcome == Outcome::Text) {
            // Decoded only when all the bytes are there, since a UTF-8 character may be split
            // between two parts.
            QString text = latin1_ ? QString::fromLatin1(bytes_) : QString::fromUtf8(bytes_);
            Deliver(into_, std::move(text), std::move(paste_));
        }
        // Put off to the event loop, as TakeEvents still reads connection_ after Finish returns.
        deleteLater();
    }

    QPointer<QWidget> into_;
    std::function<void(const QString&)> paste_;
    xcb_connection_t* connection_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    QTimer deadline_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_atom_t utf8_ = XCB_ATOM_NONE;
    xcb_atom_t incr_ = XCB_ATOM_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;
    xcb_atom_t target_ = XCB_ATOM_NONE;
    bool inParts_ = false;
    bool latin1_ = false;
    QByteArray bytes_;
};

#endif

} // namespace

namespace PastedText {

bool WaitsOnOtherProgram(QClipboard::Mode mode)
{
#if SPORENI_HAVE_XCB
    // Also true when nobody owns the selection; Read then ends without calling `paste`.
    return OnX11() && !OwnsMode(mode);
#else
    Q_UNUSED(mode);
    return false;
#endif
}

void Read(QWidget* into, QClipboard::Mode mode, std::function<void(const QString&)> paste)
{
#if SPORENI_HAVE_XCB
    if (WaitsOnOtherProgram(mode)) {
        new SelectionRead(into, mode, std::move(paste));
        return;
    }
#endif
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    if (data && data->hasText())
        Deliver(into, data->text(), std::move(paste));
}

bool MayPaste(QClipboard::Mode mode)
{
#if SPORENI_HAVE_XCB
    if (WaitsOnOtherProgram(mode))
        return SomeoneHolds(mode);
#endif
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    // Stricter than Read, which hands on even an empty text from Qt's clipboard.
    return data && data->hasText() && !data->text().isEmpty();
}

} // namespace PastedText
