#pragma once

#include <QLabel>

class TForm1;

// A note beside the result box, shown when a calculation was stopped while
// the box held the result of an earlier one: the box keeps its text, and the
// note says plainly that it does not belong to the inputs. The next completed
// calculation or any change of an input takes it away. A screen reader hears
// it as the result box's description whenever it reads the box.
class StaleResultNote : public QLabel {
    Q_OBJECT
public:
    static void Show(TForm1* form);
    static void Hide(TForm1* form);
    static StaleResultNote* Of(const TForm1* form);

private:
    explicit StaleResultNote(TForm1* form);
};
