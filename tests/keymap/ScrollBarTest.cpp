/*
 * Tests CSkinScrollBar against a synthetic skin where each cell and each thumb end cap has its own
 * colour, so one grabbed pixel shows which part was painted and in which state. Bar builds a
 * skinned bar with a given range and swaps in ManualTimer, so tests fire arrow and page repeats by
 * hand. Owner listens to the Scrolled signal and logs each notification as text. When it follows,
 * Owner writes the new position back, as a scrolled list would. Tests drive the bar with QTest
 * mouse events, then compare the log, PartRect spans, scroll info and grabbed pixels against
 * numbers worked out for a 96-pixel track.
 */
#include <QImage>
#include <QPainter>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "keymap/ScrollBarShots.h"
#include "keymap/SkinScrollBar.h"
#include "layout/ScrollBarLayout.h"

using namespace jq5m;
using layout::ScrollSkinContent;
using layout::ScrollSkinState;

namespace {

// Every cell one colour of its own; the thumb cells' end caps another two.
QColor CellColour(ScrollSkinContent content, bool vertical, ScrollSkinState state) {
    // The column depends on orientation, so the vertical and horizontal cells of one content
    // differ in red; column 3, for example, gives red 70. Each state step adds 80 to green, and
    // blue stays at 100 for every cell.
    const int column = layout::ScrollSkinColumnOf(content, vertical);
    return QColor(10 + 20 * column, 10 + 80 * static_cast<int>(state), 100);
}

// Blue 0 or 250 keeps the caps apart from every cell, whose blue is 100. The first flag picks the
// cap at the thumb's start, and green follows the state as in CellColour.
QColor CapColour(bool first, ScrollSkinState state) {
    return QColor(250, 10 + 80 * static_cast<int>(state), first ? 0 : 250);
}

QImage SyntheticSkin() {
    using layout::kScrollSkinCell;
    using layout::kScrollThumbCap;
    // The skin is a grid of square cells. The content and orientation pick the column and the
    // state picks the row, so a cell's top-left corner is column × kScrollSkinCell, state ×
    // kScrollSkinCell.
    QImage skin(layout::kScrollSkinWidth, layout::kScrollSkinHeight, QImage::Format_RGB32);
    // Pixels outside the named cells stay black, a colour no cell or cap uses.
    skin.fill(Qt::black);
    QPainter painter(&skin);
    for (const bool vertical : {true, false}) {
        for (const ScrollSkinContent content :
             {ScrollSkinContent::BackArrow, ScrollSkinContent::ForwardArrow,
              ScrollSkinContent::Thumb, ScrollSkinContent::Track}) {
            for (const ScrollSkinState state :
                 {ScrollSkinState::Normal, ScrollSkinState::Hover, ScrollSkinState::Pressed}) {
                const QRect cell(layout::ScrollSkinColumnOf(content, vertical) * kScrollSkinCell,
                                 static_cast<int>(state) * kScrollSkinCell, kScrollSkinCell,
                                 kScrollSkinCell);
                painter.fillRect(cell, CellColour(content, vertical, state));
                // Only thumb cells get end caps; arrow and track cells stay one flat colour.
                if (content != ScrollSkinContent::Thumb) continue;
                // end is the cell size less one cap. Trimming it from the far side leaves the
                // first cap's band, and trimming it from the near side leaves the last. Vertical
                // cells are trimmed top and bottom, horizontal ones left and right.
                const int end = kScrollSkinCell - kScrollThumbCap;
                painter.fillRect(
                    vertical ? cell.adjusted(0, 0, 0, -end) : cell.adjusted(0, 0, -end, 0),
                    CapColour(true, state));
                painter.fillRect(
                    vertical ? cell.adjusted(0, end, 0, 0) : cell.adjusted(end, 0, 0, 0),
                    CapColour(false, state));
            }
        }
    }
    return skin;
}

// The repeat timer, fired by the test instead of by the clock.
class ManualTimer : public ScrollRepeatTimer {
  public:
    // Records every interval so tests can check the delay-then-repeat sequence, and keeps the tick
    // for Fire; a later Start replaces the stored tick.
    void Start(int intervalMs, std::function<void()> tick) override {
        starts.push_back(intervalMs);
        active = true;
        onTick = std::move(tick);
    }
    // Stop clears only the flag and keeps the stored tick.
    void Stop() override { active = false; }

    void Fire() {
        // QVERIFY returns from Fire on failure, so a stopped timer is never ticked.
        QVERIFY(active);
        // The tick is copied before the call because the bar may call Start from inside it, as
        // when the 500 ms delay gives way to the 100 ms repeat. That Start moves a new function
        // into onTick while the old one is still running.
        const std::function<void()> tick = onTick;
        tick();
    }

    // Set by Start and cleared by Stop; repeatEnds keeps firing only while it is set.
    bool active = false;
    std::vector<int> starts;  // the interval of every start, in order

  private:
    std::function<void()> onTick;
};

// Turns a notification into the text the tests compare. Only the two thumb codes carry the
// position, as in "ThumbTrack 10".
QString Describe(ScrollNotification code, int position) {
    switch (code) {
        case ScrollNotification::LineUp:
            return QStringLiteral("LineUp");
        case ScrollNotification::LineDown:
            return QStringLiteral("LineDown");
        case ScrollNotification::PageUp:
            return QStringLiteral("PageUp");
        case ScrollNotification::PageDown:
            return QStringLiteral("PageDown");
        case ScrollNotification::ThumbPosition:
            return QStringLiteral("ThumbPosition %1").arg(position);
        case ScrollNotification::ThumbTrack:
            return QStringLiteral("ThumbTrack %1").arg(position);
    }
    // Reached only for a value outside the listed enumerators.
    return QStringLiteral("unknown");
}

// The bar's owner: records what it is told and, when it follows, scrolls its list the way the
// key assignment editor does, never past the last line.
struct Owner {
    // Held by reference, so each test declares the Owner after the Bar it watches, and the Owner
    // is destroyed first.
    CSkinScrollBar& bar;
    // When false, the owner only records and the position stays where it was, which pressedPart
    // relies on.
    bool follows;
    QStringList received;

    explicit Owner(CSkinScrollBar& scrollBar, bool follow = true)
        : bar(scrollBar), follows(follow) {
        // The bar is both sender and context, so the lambda runs on each emit before the emit
        // returns. The text is logged before Apply writes back a position.
        QObject::connect(&bar, &CSkinScrollBar::Scrolled, &bar,
                         [this](ScrollNotification code, int position) {
                             received << Describe(code, position);
                             if (follows) Apply(code, position);
                         });
    }

    // Line and page codes start from the bar's current position; only the thumb codes bring their
    // own target. On the default bar, position 17 plus a PageDown gives 26, which the clamp turns
    // into 20, the last position for maximum 28 and page 9.
    void Apply(ScrollNotification code, int position) {
        ScrollInfo info = bar.Info();
        int next = info.position;
        switch (code) {
            case ScrollNotification::LineUp:
                --next;
                break;
            case ScrollNotification::LineDown:
                ++next;
                break;
            case ScrollNotification::PageUp:
                next -= info.page;
                break;
            case ScrollNotification::PageDown:
                next += info.page;
                break;
            case ScrollNotification::ThumbPosition:
            case ScrollNotification::ThumbTrack:
                next = position;
                break;
        }
        // Only the position is named, so SetScrollInfo leaves the range and page alone, as
        // scrollInfoTakesOnlyTheNamedFields checks.
        info.fields = ScrollInfo::kPosition;
        // The bar keeps a position past the range as given, so this clamp is what stops line and
        // page steps at 0 and at the last position. On an empty list both ends are 0.
        info.position = std::clamp(next, info.minimum, LastScrollPosition(info));
        bar.SetScrollInfo(info, true);
    }
};

// The skin's cell size. It is the bar's thickness and, at the lengths used here, each arrow's
// length at scale 1.
constexpr int kCell = layout::kScrollSkinCell;
constexpr int kMiddle = kCell / 2;  // across the bar

// A list of 20 lines in 9 rows on the editor's 126-pixel bar, unless a test says otherwise.
struct Bar {
    // Declared before bar, so the skin outlives the bar that was given a pointer to it.
    QImage skin = SyntheticSkin();
    CSkinScrollBar bar;
    // Not owning: the bar takes the ManualTimer in the constructor, and this pointer lets tests
    // fire it and inspect it.
    ManualTimer* timer = nullptr;

    explicit Bar(Qt::Orientation orientation = Qt::Vertical, int length = 126, int maximum = 28,
                 int page = 9, int position = 0)
        : bar(orientation) {
        // SetSkin makes the bar one cell thick, as setSkinMakesTheBarOneCellThick checks, so the
        // resize after it sets the length along the axis.
        bar.SetSkin(&skin);
        if (orientation == Qt::Vertical) {
            bar.resize(kCell, length);
        } else {
            bar.resize(length, kCell);
        }
        Set(maximum, page, position);
        // After the move the bar owns the timer, and timer points at that same object.
        auto manual = std::make_unique<ManualTimer>();
        timer = manual.get();
        bar.SetRepeatTimer(std::move(manual));
    }

    // Names range, page and position together with minimum 0, so maximum 28 and page 9 allow
    // positions 0 to 20.
    void Set(int maximum, int page, int position) {
        ScrollInfo info;
        info.fields = ScrollInfo::kRange | ScrollInfo::kPage | ScrollInfo::kPosition;
        info.minimum = 0;
        info.maximum = maximum;
        info.page = page;
        info.position = position;
        bar.SetScrollInfo(info, true);
    }

    // A point `along` the axis in the middle of the bar's thickness.
    QPoint At(int along) const {
        // kMiddle is half a cell, so the point sits inside any part whatever the orientation.
        return bar.Orientation() == Qt::Vertical ? QPoint(kMiddle, along) : QPoint(along, kMiddle);
    }

    // Showing the bar as its own window gives it the windowHandle that doubleClickIsSwallowed
    // sends events through. The wait makes sure the window is exposed before any event arrives.
    void ShowTopLevel() {
        bar.move(100, 100);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
    }
};

// Builds the rectangle a part should occupy from its span along the axis. An empty or reversed
// span gives a null QRect, which PartRect must return for a part that is not there, such as the
// drawn thumb of an empty list, 63 to 63.
QRect Band(Qt::Orientation orientation, int thickness, int begin, int end) {
    if (end <= begin) return {};
    return orientation == Qt::Vertical ? QRect(0, begin, thickness, end - begin)
                                       : QRect(begin, 0, end - begin, thickness);
}

// Takes coordinates along and across the bar and swaps them for a vertical bar, so one table of
// expected pixels serves both orientations.
QColor PixelAt(const QImage& image, Qt::Orientation orientation, int along, int across) {
    return QColor(orientation == Qt::Vertical ? image.pixel(across, along)
                                              : image.pixel(along, across));
}

// Scans every pixel and stops at the first match; an empty image gives false.
bool Shows(const QImage& image, QColor colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)) == colour) return true;
    return false;
}

}  // namespace

class ScrollBarTest : public QObject {
    Q_OBJECT

  private slots:
    // Each row gives a bar length and scroll info, then the expected track, range and part spans.
    // On the default bar the track is 126 - 2 × 15 = 96 and the range is 28 - 9 + 1 = 20. At
    // position 10 the thumb starts at 15 + 67 × 10 / 20 = 15 + 33.5, drawn from 48.
    void geometry_data() {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("track");
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("arrow");
        QTest::addColumn<int>("thumbBegin");  // as drawn; begin == end when none is drawn
        QTest::addColumn<int>("thumbEnd");
        QTest::addColumn<int>("hitBegin");  // as hit-tested
        QTest::addColumn<int>("hitEnd");
        // 96 × 9 / 29 = 29 pixels of thumb, 67 pixels of travel over 20 positions.
        // clang-format off
        QTest::newRow("20 lines in 9 rows") << true << 126 << 28 << 9 << 0 << 96 << 20 << 15 << 15 << 44 << 15 << 44;
        QTest::newRow("half way") << true << 126 << 28 << 9 << 10 << 96 << 20 << 15 << 48 << 77 << 48 << 77;
        QTest::newRow("last line") << true << 126 << 28 << 9 << 20 << 96 << 20 << 15 << 82 << 111 << 82 << 111;
        QTest::newRow("horizontal") << false << 126 << 28 << 9 << 10 << 96 << 20 << 15 << 48 << 77 << 48 << 77;
        // The hit test keeps a thumb over the whole track; nothing is drawn.
        QTest::newRow("empty list") << true << 126 << 8 << 9 << 0 << 96 << 0 << 15 << 63 << 63 << 15 << 111;
        // The range goes negative here, 2 - 9 + 1 = -6, while the drawn and hit thumbs match the
        // empty list.
        QTest::newRow("page longer than the list") << true << 126 << 2 << 9 << 0 << 96 << -6 << 15 << 63 << 63 << 15 << 111;
        // With page 0 the hit thumb also collapses to the middle, unlike the empty list whose hit
        // thumb covers the track.
        QTest::newRow("no lines at all") << true << 126 << -1 << 0 << 0 << 96 << 0 << 15 << 63 << 63 << 63 << 63;
        // 96 × 9 / 1000 is under one pixel, so the thumb is held at a 6-pixel minimum.
        QTest::newRow("long list keeps 6 pixels") << true << 126 << 999 << 9 << 0 << 96 << 991 << 15 << 15 << 21 << 15 << 21;
        // Position 50 is drawn like the last position, 20.
        QTest::newRow("position past the range") << true << 126 << 28 << 9 << 50 << 96 << 20 << 15 << 82 << 111 << 82 << 111;
        // A negative position is drawn like 0.
        QTest::newRow("negative position") << true << 126 << 28 << 9 << -5 << 96 << 20 << 15 << 15 << 44 << 15 << 44;
        // Length 34 leaves a 4-pixel track, shorter than the minimum thumb, so no thumb is drawn
        // or hit and both collapse to the middle, 17.
        QTest::newRow("track below 6 pixels") << true << 34 << 28 << 9 << 10 << 4 << 20 << 15 << 17 << 17 << 17 << 17;
        // Length 36 leaves exactly 6 pixels, all taken by the minimum thumb, so there is no
        // travel.
        QTest::newRow("thumb fills its track") << true << 36 << 28 << 9 << 0 << 6 << 20 << 15 << 15 << 21 << 15 << 21;
        // At 20 pixels each arrow takes half the length, 10, and no track is left.
        QTest::newRow("shorter than two arrows") << true << 20 << 28 << 9 << 0 << 0 << 20 << 10 << 10 << 10 << 10 << 10;
        // clang-format on
    }
    // The five drawn parts must tile the bar from 0 to length in order. The hit-tested thumb is
    // checked on its own because it can differ when no thumb is drawn.
    void geometry() {
        QFETCH(bool, vertical);
        QFETCH(int, length);
        QFETCH(int, maximum);
        QFETCH(int, page);
        QFETCH(int, position);
        QFETCH(int, track);
        QFETCH(int, range);
        QFETCH(int, arrow);
        QFETCH(int, thumbBegin);
        QFETCH(int, thumbEnd);
        QFETCH(int, hitBegin);
        QFETCH(int, hitEnd);
        const Qt::Orientation orientation = vertical ? Qt::Vertical : Qt::Horizontal;
        Bar b(orientation, length, maximum, page, position);

        const ScrollGeometry g = b.bar.Geometry();
        QCOMPARE(g.track, track);
        QCOMPARE(g.range, range);
        const auto band = [&](int begin, int end) { return Band(orientation, kCell, begin, end); };
        QCOMPARE(b.bar.PartRect(ScrollPart::BackArrow), band(0, arrow));
        QCOMPARE(b.bar.PartRect(ScrollPart::PageBefore), band(arrow, thumbBegin));
        QCOMPARE(b.bar.PartRect(ScrollPart::Thumb), band(thumbBegin, thumbEnd));
        QCOMPARE(b.bar.PartRect(ScrollPart::PageAfter), band(thumbEnd, length - arrow));
        QCOMPARE(b.bar.PartRect(ScrollPart::ForwardArrow), band(length - arrow, length));
        QCOMPARE(b.bar.PartRect(ScrollPart::Thumb, ThumbRule::HitTest), band(hitBegin, hitEnd));
    }

    // Resizing alone, with no new scroll info, moves the parts. The thumb's 222 × 9 / 29 = 68.9 is
    // cut to 68, and the forward arrow starts at 252 - 15 = 237.
    void resizeMovesTheParts() {
        Bar b;
        b.bar.resize(kCell, 252);
        // 222 pixels of track: a 68-pixel thumb.
        QCOMPARE(b.bar.PartRect(ScrollPart::Thumb), QRect(0, 15, kCell, 68));
        QCOMPARE(b.bar.PartRect(ScrollPart::ForwardArrow), QRect(0, 237, kCell, 15));
    }

    // The starting rectangles are 40 pixels thick; after SetSkin only the thickness should change
    // to the cell size, keeping the position and length.
    void setSkinMakesTheBarOneCellThick_data() {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<QRect>("before");
        QTest::addColumn<QRect>("after");
        QTest::newRow("vertical") << true << QRect(5, 7, 40, 126) << QRect(5, 7, kCell, 126);
        QTest::newRow("horizontal") << false << QRect(5, 7, 126, 40) << QRect(5, 7, 126, kCell);
    }
    void setSkinMakesTheBarOneCellThick() {
        QFETCH(bool, vertical);
        QFETCH(QRect, before);
        QFETCH(QRect, after);
        const QImage skin = SyntheticSkin();
        CSkinScrollBar bar(vertical ? Qt::Vertical : Qt::Horizontal);
        bar.setGeometry(before);
        // Nothing to draw from yet.
        QVERIFY(!Shows(bar.grab().toImage(),
                       CellColour(ScrollSkinContent::Track, vertical, ScrollSkinState::Normal)));
        bar.SetSkin(&skin);
        // Once a skin is set, Cell reports the skin's cell size.
        QCOMPARE(bar.Cell(), kCell);
        QCOMPARE(bar.geometry(), after);
    }

    // What a press and release at one point tells the owner, which stays where it is.
    void pressedPart_data() {
        // Spans on the default bar: the back arrow is 0–14, the thumb 15–43 at position 0 or
        // 82–110 at 20, and the forward arrow 111–125. Boundary pixels are tried on both sides.
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("along");
        QTest::addColumn<QStringList>("expected");
        const QStringList up{"LineUp"};
        const QStringList down{"LineDown"};
        // clang-format off
        QTest::newRow("up arrow") << true << 28 << 0 << 3 << up;
        QTest::newRow("last pixel of the up arrow") << true << 28 << 0 << 14 << up;
        // A press and release on the thumb with no move still sends ThumbPosition with the
        // unchanged position.
        QTest::newRow("first pixel of the thumb") << true << 28 << 0 << 15 << QStringList{"ThumbPosition 0"};
        QTest::newRow("last pixel of the thumb") << true << 28 << 0 << 43 << QStringList{"ThumbPosition 0"};
        QTest::newRow("below the thumb") << true << 28 << 0 << 44 << QStringList{"PageDown"};
        QTest::newRow("above the thumb") << true << 28 << 20 << 81 << QStringList{"PageUp"};
        QTest::newRow("thumb at the end") << true << 28 << 20 << 82 << QStringList{"ThumbPosition 20"};
        QTest::newRow("down arrow") << true << 28 << 0 << 111 << down;
        QTest::newRow("empty list, up arrow") << true << 8 << 0 << 3 << up;
        QTest::newRow("empty list, down arrow") << true << 8 << 0 << 120 << down;
        // The empty list hit-tests its whole track as the thumb, so a press at 60 counts as a
        // thumb press.
        QTest::newRow("empty list, middle") << true << 8 << 0 << 60 << QStringList{"ThumbPosition 0"};
        QTest::newRow("horizontal, right arrow") << false << 28 << 0 << 120 << down;
        QTest::newRow("horizontal, right of the thumb") << false << 28 << 0 << 60 << QStringList{"PageDown"};
        // clang-format on
    }
    void pressedPart() {
        QFETCH(bool, vertical);
        QFETCH(int, maximum);
        QFETCH(int, position);
        QFETCH(int, along);
        QFETCH(QStringList, expected);
        Bar b(vertical ? Qt::Vertical : Qt::Horizontal, 126, maximum, 9, position);
        // The owner does not follow, so a line or page press leaves the position as set, and each
        // row's spans hold for its whole press.
        Owner owner(b.bar, false);
        QTest::mousePress(&b.bar, Qt::LeftButton, {}, b.At(along));
        QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, b.At(along));
        QCOMPARE(owner.received, expected);
        // The release must stop any repeat the press started.
        QVERIFY(!b.timer->active);
    }

    // Point 118 lies in the forward arrow. The press steps once and starts the 500 ms delay. Each
    // firing then steps once, and only the first firing restarts the timer, at 100 ms.
    void holdingAnArrowRepeats() {
        Bar b;
        Owner owner(b.bar);
        QTest::mousePress(&b.bar, Qt::LeftButton, {}, b.At(118));
        QCOMPARE(owner.received, QStringList{"LineDown"});
        QCOMPARE(b.timer->starts, std::vector<int>{500});

        b.timer->Fire();  // the delay is over: a step at once, then every 100 ms
        QCOMPARE(owner.received, QStringList({"LineDown", "LineDown"}));
        QCOMPARE(b.timer->starts, std::vector<int>({500, 100}));
        QVERIFY(b.bar.IsRepeating());
        b.timer->Fire();
        b.timer->Fire();
        QCOMPARE(owner.received, QStringList({"LineDown", "LineDown", "LineDown", "LineDown"}));
        // The following owner moved the position on each step: four LineDowns from 0 give 4.
        QCOMPARE(b.bar.Info().position, 4);
        // Later firings reuse the running 100 ms timer instead of starting it again.
        QCOMPARE(b.timer->starts, std::vector<int>({500, 100}));

        QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, b.At(118));
        QVERIFY(!b.timer->active);
        // The release clears the pressed part as well as stopping the timer.
        QCOMPARE(b.bar.PressedPart(), ScrollPart::None);
    }

    // The bar's own timer, on the clock: the delay gives way to the repeat without the test's
    // hand. Nothing here depends on how long it takes.
    void ownTimerRepeats() {
        // The skin is declared before the bar so it outlives it.
        const QImage skin = SyntheticSkin();
        CSkinScrollBar bar;
        bar.SetSkin(&skin);
        bar.resize(kCell, 126);
        ScrollInfo info;
        // kAll names every field, so those left unset are sent too.
        info.fields = ScrollInfo::kAll;
        info.maximum = 28;
        info.page = 9;
        bar.SetScrollInfo(info, true);
        Owner owner(bar);
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(kMiddle, 118));
        // Three notifications need the press plus at least two real ticks, the delay and one
        // repeat; the 5-second limit only bounds a failure.
        QTRY_VERIFY_WITH_TIMEOUT(owner.received.size() >= 3, 5000);
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(kMiddle, 118));
        // Only the first three are compared, since more may arrive before the release.
        QCOMPARE(owner.received.mid(0, 3), QStringList({"LineDown", "LineDown", "LineDown"}));
        QVERIFY(!bar.IsRepeating());
    }

    // Each row presses and holds, and the bar must end the repeat by itself once a further step
    // would change nothing or the thumb has reached the pointer.
    void repeatEnds_data() {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("along");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("last");
        // The maximum, 28, is never reached: the last line stands at 20.
        // clang-format off
        QTest::newRow("down arrow at the last line") << 28 << 17 << 118 << QStringList{"LineDown", "LineDown", "LineDown"} << 20;
        QTest::newRow("up arrow at the first line") << 28 << 2 << 3 << QStringList{"LineUp", "LineUp"} << 0;
        // On an empty list the clamp keeps the position at 0, so the first firing ends the repeat.
        QTest::newRow("empty list, down arrow") << 8 << 0 << 118 << QStringList{"LineDown"} << 0;
        // From 0, the first PageDown brings the thumb to [45, 74), still above 100. The second, to
        // 18, puts it at [75, 104), over the pointer, and the repeat stops.
        QTest::newRow("page down until the thumb reaches the pointer") << 28 << 0 << 100 << QStringList{"PageDown", "PageDown"} << 18;
        // One page moves the 29-pixel thumb 30 pixels, over the pointer.
        QTest::newRow("page down past the pointer") << 28 << 0 << 44 << QStringList{"PageDown"} << 9;
        // From 20 the thumb moves from [82, 111) to [51, 80) at 11, to [21, 50) at 2, then to [15,
        // 44) at 0 after the clamp, which contains 20.
        QTest::newRow("page up until the thumb reaches the pointer") << 28 << 20 << 20 << QStringList{"PageUp", "PageUp", "PageUp"} << 0;
        // clang-format on
    }
    void repeatEnds() {
        QFETCH(int, maximum);
        QFETCH(int, position);
        QFETCH(int, along);
        QFETCH(QStringList, expected);
        QFETCH(int, last);
        Bar b(Qt::Vertical, 126, maximum, 9, position);
        Owner owner(b.bar);
        QTest::mousePress(&b.bar, Qt::LeftButton, {}, b.At(along));
        // Fires up to 50 times while the timer is active; the bar must stop it by itself before
        // then, with the button still held.
        for (int tick = 0; tick < 50 && b.timer->active; ++tick) b.timer->Fire();
        QVERIFY2(!b.timer->active, "still repeating with the button held");
        QCOMPARE(owner.received, expected);
        QCOMPARE(b.bar.Info().position, last);
        // The release comes after the checks, so the stop above was the bar's own.
        QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, b.At(along));
    }

    void leavingThePressedPartPauses() {
        Bar b;
        Owner owner(b.bar);
        const QColor pressed =
            CellColour(ScrollSkinContent::ForwardArrow, true, ScrollSkinState::Pressed);
        const QColor normal =
            CellColour(ScrollSkinContent::ForwardArrow, true, ScrollSkinState::Normal);
        // The press and one firing put the arrow past its delay and into the 100 ms repeat.
        QTest::mousePress(&b.bar, Qt::LeftButton, {}, b.At(118));
        b.timer->Fire();
        const QStringList twoSteps{"LineDown", "LineDown"};
        QCOMPARE(owner.received, twoSteps);
        QCOMPARE(QColor(b.bar.grab().toImage().pixel(kMiddle, 118)), pressed);

        // Three ways off the arrow: over the track, beside the bar and past its end. On each one a
        // firing sends nothing, the timer keeps running and the arrow loses its pressed look.
        for (const QPoint away : {b.At(60), QPoint(kCell + 20, 118), b.At(130)}) {
            QTest::mouseMove(&b.bar, away);
            b.timer->Fire();
            QCOMPARE(owner.received, twoSteps);
            QVERIFY(b.timer->active);
            QCOMPARE(QColor(b.bar.grab().toImage().pixel(kMiddle, 118)), normal);
        }

        // Point 112 is inside the forward arrow again, so the pressed look returns before any
        // firing.
        QTest::mouseMove(&b.bar, b.At(112));
        QCOMPARE(QColor(b.bar.grab().toImage().pixel(kMiddle, 118)), pressed);
        b.timer->Fire();
        QCOMPARE(owner.received, QStringList({"LineDown", "LineDown", "LineDown"}));
        // Pausing and resuming never restarted the timer; it ran at 100 ms throughout.
        QCOMPARE(b.timer->starts, std::vector<int>({500, 100}));
        QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, b.At(112));
        QVERIFY(!b.timer->active);
    }

    // The press at 29 is 14 pixels into the thumb at [15, 44). Each move turns the offset from the
    // press into lines as offset × 20 / 67, cut down: 1 pixel gives 0.3, so 0; 34 gives 10.1, so
    // 10; 35 gives 10.4, still 10.
    void draggingTheThumb() {
        Bar b;
        Owner owner(b.bar);
        const QColor pressedThumb =
            CellColour(ScrollSkinContent::Thumb, true, ScrollSkinState::Pressed);
        QTest::mousePress(&b.bar, Qt::LeftButton, {}, b.At(29));
        QVERIFY(b.bar.IsDragging());
        QCOMPARE(QColor(b.bar.grab().toImage().pixel(kMiddle, 29)), pressedThumb);

        // 67 pixels of travel stand for 20 lines.
        QTest::mouseMove(&b.bar, b.At(30));  // 1 pixel: still line 0
        QTest::mouseMove(&b.bar, b.At(63));  // 34 pixels: line 10
        QCOMPARE(b.bar.PartRect(ScrollPart::Thumb), QRect(0, 48, kCell, 29));
        QCOMPARE(QColor(b.bar.grab().toImage().pixel(kMiddle, 62)), pressedThumb);
        QTest::mouseMove(&b.bar, b.At(64));    // still line 10
        QTest::mouseMove(&b.bar, b.At(300));   // clamped to the last line
        QTest::mouseMove(&b.bar, b.At(-100));  // clamped to the first
        QTest::mouseMove(&b.bar, QPoint(60, 63));
        // During the drag, trackPosition holds the line under the thumb.
        QCOMPARE(b.bar.Info().trackPosition, 10);
        QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, QPoint(60, 63));

        // Moves that leave the line unchanged send nothing, so the 1-pixel move and the move from
        // 63 to 64 are missing from the log.
        QCOMPARE(owner.received, QStringList({"ThumbTrack 10", "ThumbTrack 20", "ThumbTrack 0",
                                              "ThumbTrack 10", "ThumbPosition 10"}));
        QVERIFY(!b.bar.IsDragging());
        QCOMPARE(b.bar.Info().trackPosition, -1);
        QCOMPARE(b.bar.Info().position, 10);
        QCOMPARE(QColor(b.bar.grab().toImage().pixel(kMiddle, 62)),
                 CellColour(ScrollSkinContent::Thumb, true, ScrollSkinState::Normal));
    }

    // Each row presses on the thumb and moves without reaching another line. Three pixels give 3 ×
    // 20 / 67 = 0.9, cut to 0, and an empty list or a thumb filling its track has no travel at
    // all.
    void dragThatChangesNothing_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("moveTo");
        QTest::newRow("released where pressed") << 126 << 28 << 29 << 29;
        QTest::newRow("less than a line") << 126 << 28 << 29 << 32;
        QTest::newRow("empty list") << 126 << 8 << 60 << 100;
        QTest::newRow("thumb fills its track") << 36 << 28 << 17 << 30;
    }
    void dragThatChangesNothing() {
        QFETCH(int, length);
        QFETCH(int, maximum);
        QFETCH(int, press);
        QFETCH(int, moveTo);
        Bar b(Qt::Vertical, length, maximum);
        Owner owner(b.bar);
        QTest::mousePress(&b.bar, Qt::LeftButton, {}, b.At(press));
        QVERIFY(b.bar.IsDragging());
        QTest::mouseMove(&b.bar, b.At(moveTo));
        QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, b.At(moveTo));
        // Only the release sends a notification, with position 0.
        QCOMPARE(owner.received, QStringList{"ThumbPosition 0"});
        QCOMPARE(b.bar.Info().trackPosition, -1);
    }

    // AdjustRange moves the maximum by delta and pulls the position back when it passes the new
    // last position. Removing a line at position 20 gives maximum 27, whose last position is 27 -
    // 9 + 1 = 19.
    void adjustRange_data() {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("newMaximum");
        QTest::addColumn<int>("newPosition");
        QTest::newRow("line added") << 28 << 20 << 1 << 29 << 20;
        QTest::newRow("line removed at the end") << 28 << 20 << -1 << 27 << 19;
        QTest::newRow("line removed above") << 28 << 5 << -1 << 27 << 5;
        // A large negative delta stops at maximum 8, one below the page, which is an empty list,
        // and the position goes to 0.
        QTest::newRow("emptied") << 28 << 20 << -20000 << 8 << 0;
        QTest::newRow("first line added") << 8 << 0 << 1 << 9 << 0;
    }
    void adjustRange() {
        QFETCH(int, maximum);
        QFETCH(int, position);
        QFETCH(int, delta);
        QFETCH(int, newMaximum);
        QFETCH(int, newPosition);
        Bar b(Qt::Vertical, 126, maximum, 9, position);
        b.bar.AdjustRange(delta);
        ScrollInfo info;
        info.fields = ScrollInfo::kAll;
        // Reading back with kAll also checks that the minimum and the page did not change.
        QVERIFY(b.bar.GetScrollInfo(info));
        QCOMPARE(info.minimum, 0);
        QCOMPARE(info.maximum, newMaximum);
        QCOMPARE(info.page, 9);
        QCOMPARE(info.position, newPosition);
    }

    void scrollInfoTakesOnlyTheNamedFields() {
        Bar b(Qt::Vertical, 126, 28, 9, 3);
        ScrollInfo info;
        info.fields = ScrollInfo::kPosition;
        info.minimum = 5;
        info.maximum = 50;
        info.page = 2;
        info.position = 40;  // past the range: kept as given
        // Only kPosition is named, so the minimum, maximum and page set above are ignored.
        QVERIFY(b.bar.SetScrollInfo(info, false));
        ScrollInfo out;
        out.fields = ScrollInfo::kPage;
        // -7 is a marker: a read that names only kPage must leave the position untouched.
        out.position = -7;
        QVERIFY(b.bar.GetScrollInfo(out));
        QCOMPARE(out.page, 9);
        QCOMPARE(out.position, -7);
        QCOMPARE(b.bar.Info().position, 40);
        QCOMPARE(b.bar.Info().maximum, 28);
    }

    void doubleClickIsSwallowed() {
        Bar b;
        Owner owner(b.bar);
        b.ShowTopLevel();
        // Through the window system, which turns the second press into a double click.
        QTest::mouseDClick(b.bar.windowHandle(), Qt::LeftButton, {}, b.At(118));
        QCOMPARE(owner.received, QStringList{"LineDown"});
        QCOMPARE(b.timer->starts, std::vector<int>{500});
        QVERIFY(!b.timer->active);
        QCOMPARE(b.bar.PressedPart(), ScrollPart::None);
        // The double click event on its own.
        QTest::mouseDClick(&b.bar, Qt::LeftButton, {}, b.At(118));
        QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, b.At(118));
        QCOMPARE(owner.received, QStringList{"LineDown"});
        QVERIFY(!b.bar.IsDragging());
    }

    void hoverAndPressedLooks() {
        Bar b;
        b.ShowTopLevel();
        // Each check grabs a fresh image, so it sees the look after the latest event.
        const auto pixel = [&](int along) {
            return QColor(b.bar.grab().toImage().pixel(kMiddle, along));
        };
        const auto look = [](ScrollSkinContent content, ScrollSkinState state) {
            return CellColour(content, true, state);
        };
        const QColor track = look(ScrollSkinContent::Track, ScrollSkinState::Normal);

        // Qt drops a move to where the pointer already is, and an earlier test may have left it
        // over the arrow.
        QTest::mouseMove(&b.bar, b.At(80));
        QTest::mouseMove(&b.bar, b.At(118));
        QCOMPARE(b.bar.HoverPart(), ScrollPart::ForwardArrow);
        QCOMPARE(pixel(118), look(ScrollSkinContent::ForwardArrow, ScrollSkinState::Hover));
        QCOMPARE(pixel(29), look(ScrollSkinContent::Thumb, ScrollSkinState::Normal));

        QTest::mouseMove(&b.bar, b.At(29));
        QCOMPARE(pixel(118), look(ScrollSkinContent::ForwardArrow, ScrollSkinState::Normal));
        QCOMPARE(pixel(29), look(ScrollSkinContent::Thumb, ScrollSkinState::Hover));

        QTest::mouseMove(&b.bar, b.At(80));  // page areas have no hover look
        QCOMPARE(pixel(80), track);
        QCOMPARE(pixel(29), look(ScrollSkinContent::Thumb, ScrollSkinState::Normal));

        QTest::mouseMove(&b.bar, b.At(5));
        QCOMPARE(pixel(5), look(ScrollSkinContent::BackArrow, ScrollSkinState::Hover));
        // Moving outside the widget clears the hover part along with the arrow's hover look.
        QTest::mouseMove(&b.bar, QPoint(-50, 5));  // off the window
        QCOMPARE(b.bar.HoverPart(), ScrollPart::None);
        QCOMPARE(pixel(5), look(ScrollSkinContent::BackArrow, ScrollSkinState::Normal));

        QTest::mousePress(&b.bar, Qt::LeftButton, {}, b.At(5));
        QCOMPARE(pixel(5), look(ScrollSkinContent::BackArrow, ScrollSkinState::Pressed));
        QTest::mouseRelease(&b.bar, Qt::LeftButton, {}, b.At(5));
        // After a release over the arrow the pointer is still there, so the arrow goes back to its
        // hover look, not the normal one.
        QCOMPARE(pixel(5), look(ScrollSkinContent::BackArrow, ScrollSkinState::Hover));
    }

    void painting_data() {
        QTest::addColumn<bool>("vertical");
        QTest::newRow("vertical") << true;
        QTest::newRow("horizontal") << false;
    }
    // Checks pixels at each part's ends across the whole thickness. The thumb shows a cap at each
    // end, 15–17 and 41–43, with its body between. The page area after the thumb shows the track
    // cell.
    void painting() {
        QFETCH(bool, vertical);
        const Qt::Orientation orientation = vertical ? Qt::Vertical : Qt::Horizontal;
        Bar b(orientation);  // thumb at [15, 44)
        const QImage image = b.bar.grab().toImage();
        // The grab has the widget's own size: one cell thick and 126 long.
        QCOMPARE(image.size(), vertical ? QSize(kCell, 126) : QSize(126, kCell));
        const auto look = [&](ScrollSkinContent content) {
            return CellColour(content, vertical, ScrollSkinState::Normal);
        };
        const std::vector<std::pair<int, QColor>> expected{
            {0, look(ScrollSkinContent::BackArrow)},
            {14, look(ScrollSkinContent::BackArrow)},
            {15, CapColour(true, ScrollSkinState::Normal)},
            {17, CapColour(true, ScrollSkinState::Normal)},
            {18, look(ScrollSkinContent::Thumb)},
            {29, look(ScrollSkinContent::Thumb)},
            {40, look(ScrollSkinContent::Thumb)},
            {41, CapColour(false, ScrollSkinState::Normal)},
            {43, CapColour(false, ScrollSkinState::Normal)},
            {44, look(ScrollSkinContent::Track)},
            {110, look(ScrollSkinContent::Track)},
            {111, look(ScrollSkinContent::ForwardArrow)},
            {125, look(ScrollSkinContent::ForwardArrow)},
        };
        for (const auto& [along, colour] : expected) {
            for (const int across : {0, kMiddle, kCell - 1}) {
                QVERIFY2(PixelAt(image, orientation, along, across) == colour,
                         qPrintable(QStringLiteral("at %1, %2").arg(along).arg(across)));
            }
        }
    }

    // The owner scales the bar to 30 × 252 at uiScale 2; the 15-pixel cells are stretched.
    void paintingAtDoubleScale() {
        // Arrows grow with the thickness to 30 pixels, so every part along the axis moves with
        // them.
        Bar b;
        b.bar.resize(2 * kCell, 252);
        const QImage image = b.bar.grab().toImage();
        const auto look = [](ScrollSkinContent content) {
            return CellColour(content, true, ScrollSkinState::Normal);
        };
        // 192 pixels of track: a 59-pixel thumb at [30, 89) with 6-pixel caps.
        const std::vector<std::pair<int, QColor>> expected{
            {1, look(ScrollSkinContent::BackArrow)},
            {28, look(ScrollSkinContent::BackArrow)},
            {31, CapColour(true, ScrollSkinState::Normal)},
            {59, look(ScrollSkinContent::Thumb)},
            {87, CapColour(false, ScrollSkinState::Normal)},
            {91, look(ScrollSkinContent::Track)},
            {220, look(ScrollSkinContent::Track)},
            {223, look(ScrollSkinContent::ForwardArrow)},
            {250, look(ScrollSkinContent::ForwardArrow)},
        };
        for (const auto& [along, colour] : expected) {
            // Only vertical here, so pixels are read across then along. Samples keep at least a
            // pixel from the bar's edges and from part boundaries.
            for (const int across : {1, kCell, 2 * kCell - 2}) {
                QVERIFY2(QColor(image.pixel(across, along)) == colour,
                         qPrintable(QStringLiteral("at %1, %2").arg(along).arg(across)));
            }
        }
    }

    void screenshots_data() {
        QTest::addColumn<float>("scale");
        QTest::addColumn<QSize>("size");
        QTest::newRow("uiScale 1") << 1.0f << QSize(kCell, 126);
        QTest::newRow("uiScale 2") << 2.0f << QSize(2 * kCell, 252);
    }
    void screenshots() {
        QFETCH(float, scale);
        QFETCH(QSize, size);
        // Each shot must come out at the bar's size for the given scale, 15 × 126 at 1 or 30 × 252
        // at 2.
        const std::vector<ScrollBarShot> shots = RenderScrollBarShots(SyntheticSkin(), scale);
        QStringList names;
        for (const ScrollBarShot& shot : shots) {
            names << shot.name;
            QCOMPARE(shot.image.size(), size);
        }
        // The names and their order are fixed, and the checks below index the shots by position.
        QCOMPARE(names, QStringList(
                            {"normal", "hover-arrow", "pressed-arrow", "dragging-thumb", "empty"}));
        const auto look = [](ScrollSkinContent content, ScrollSkinState state) {
            return CellColour(content, true, state);
        };
        QVERIFY(Shows(shots[0].image, look(ScrollSkinContent::Thumb, ScrollSkinState::Normal)));
        QVERIFY(
            Shows(shots[1].image, look(ScrollSkinContent::ForwardArrow, ScrollSkinState::Hover)));
        QVERIFY(
            Shows(shots[2].image, look(ScrollSkinContent::ForwardArrow, ScrollSkinState::Pressed)));
        QVERIFY(Shows(shots[3].image, look(ScrollSkinContent::Thumb, ScrollSkinState::Pressed)));
        // In the dragging shot the arrow must not look hovered, and the image must differ from the
        // normal one.
        QVERIFY(
            !Shows(shots[3].image, look(ScrollSkinContent::ForwardArrow, ScrollSkinState::Hover)));
        QVERIFY(shots[3].image != shots[0].image);
        // The empty shot shows no thumb cell in any state.
        for (const ScrollSkinState state :
             {ScrollSkinState::Normal, ScrollSkinState::Hover, ScrollSkinState::Pressed}) {
            QVERIFY(!Shows(shots[4].image, look(ScrollSkinContent::Thumb, state)));
        }
    }
};

// QTEST_MAIN supplies main along with the application object that the widgets and window tests
// need.
QTEST_MAIN(ScrollBarTest)
#include "ScrollBarTest.moc"
