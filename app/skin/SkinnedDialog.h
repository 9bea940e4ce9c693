#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <cstddef>
#include <string>
#include <vector>

#include "skin/SharedResources.h"
#include "skin/SkinItem.h"

class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QPainter;

namespace jq5m {

// What a dialog reads from the configuration model while it runs. Pointers, not copies:
// the scale is set by the main window after the dialogs' contexts exist, and the language
// changes while windows are open.
struct SkinContext {
    const float* scale = nullptr;
    const std::string* language = nullptr;
    const SharedResources* resources = nullptr;
};

// The background and the two state pictures of a dialog, all of one size. Borrowed.
struct SkinPictures {
    const QImage* background = nullptr;
    const QImage* hover = nullptr;
    const QImage* pressed = nullptr;  // some dialogs have no pressed state
};

enum class HitArea { Client, Caption, RightEdge, BottomEdge, BottomRightCorner };

// How a caption is drawn into the frame: its box in frame pixels, its text with one "\n" per
// line, the drawText flags and the font.
struct CaptionLayout {
    QRect box;
    QString text;
    int flags = 0;
    QFont font;
};

// The font for text that must fit a box: `base`, or where the text's lines are wider or taller
// than the box, the largest smaller pixel size that fits (down to two thirds of the base). The
// tables were laid out for one system font; desktop fonts are often wider.
QFont FitFontToBox(const QFont& base, const QString& text, QSize box, int flags);

// Answer for a point over no item: near the right or bottom border an edge, elsewhere the
// caption, which is what lets the user drag the window by its background.
HitArea EdgeHitArea(QPoint clientPos, QSize clientSize);

// Text boxes on a skin share one look: orange on near-black. Read-only boxes show no caret,
// since they only ever display information.
void ApplyTextBoxLook(QLineEdit* box, const QBrush& background);
void ApplyTextBoxLook(QPlainTextEdit* box, const QBrush& background);
void ApplyTextBoxLook(QTextEdit* box, const QBrush& background);

// Shows plain text in a box made for `lines` lines, each line given an equal share of the box's
// height. Line spacing otherwise follows the font of each line, and the Chinese fallback font's
// is tall enough to push the last lines out of the box.
void SetTextInLines(QTextEdit* box, const QString& text, int lines);

// A frameless window whose surface is one picture and whose buttons are rectangles on it.
// Derived dialogs fill the items, call SetUpWindow() and, when their items are filled,
// ScaleItemRects(); clicks arrive in OnCommand(), double clicks in OnDoubleClick().
//
// A click is a press and a release of the left button on the same item: sliding off the
// pressed item before letting go fires nothing, as with any push button. Qt delivers a double
// click as press, release, double click, release; the first pair is an ordinary click and the
// second pair reaches OnDoubleClick().
class SkinnedDialog : public QDialog {
    Q_OBJECT

  public:
    SkinnedDialog(std::size_t itemCount, QColor colourKey, SkinPictures pictures,
                  SkinContext context, QWidget* parent = nullptr);
    ~SkinnedDialog() override;

    std::vector<SkinItem>& Items() { return items; }
    const std::vector<SkinItem>& Items() const { return items; }

    float UiScale() const;
    const std::string& Language() const;
    const SharedResources* Resources() const { return context.resources; }
    QPoint MousePos() const { return mousePos; }
    QColor ColourKey() const { return colourKey; }

    // Switches to another set of pictures of the same size (the key editor's pages).
    void SetPictures(SkinPictures newPictures);
    const SkinPictures& Pictures() const { return pictures; }

    // Sizes the window to the scaled background, places it (centred on the screen, or
    // centred over the owner and kept on its screen) and masks out the colour key.
    void SetUpWindow();
    void UpdateWindowMask();

    // Converts every non-caption rectangle from picture to window coordinates, once,
    // at the end of a dialog's initialisation.
    void ScaleItemRects();

    // Runs on every mouse move: records mousePos, updates hover flags (repainting only
    // items whose flag changed) and says what the point is over.
    virtual HitArea HitTest(QPoint clientPos);

    // Forgets the pointer: no item shows hover until the mouse moves over one again. Runs when
    // the pointer leaves, when a modal window opens over this one or closes, and on hiding,
    // because none of those sends the move that would otherwise end the hover.
    void ClearHover();

    // Index of the item a click at clientPos goes to, or -1.
    virtual int ItemAt(QPoint clientPos) const;

    // Whether a click on the item still acts while the windows wait for a device worker to
    // finish with the model; only what leaves the model alone may (minimising). None by default.
    virtual bool ActsWhileDeviceBusy(int itemIndex) const;

    // Runs a click on the first live item with this id, as the mouse would (keyboard
    // shortcuts, tests).
    void Command(int id);

    // Where and how the caption at `index` is drawn.
    virtual CaptionLayout LayOutCaption(int index) const;

    // The picture-resolution image that paintEvent stretches onto the window.
    QImage RenderFrame();

    // The mask that SetUpWindow() applies: everything but the colour-key pixels of the
    // background stretched to the window size.
    QRegion KeyColourMask() const;

  protected:
    // id is the item's id, itemIndex its place in the array.
    virtual void OnCommand(int id, int itemIndex);
    // The second click of a double click, pressed and released on the same item. By default
    // it is one more click; dialogs where a double click must act once override it with
    // nothing, and dialogs with a meaning of their own for it put that here.
    virtual void OnDoubleClick(int id, int itemIndex);

    // Whether an item takes part in hit testing, clicks and drawing at all.
    virtual bool IsLive(int index) const;
    virtual bool ShowsPressed(int index) const;
    virtual bool ShowsHover(int index) const;
    virtual QColor CaptionColour(int index) const;

    // Called before anything is drawn, e.g. to mark items from the model.
    virtual void PrepareFrame() {}
    // Called when the hit test or the pointer leaving changed which items are hovered, before
    // the repaint that shows it, so what follows the pointer elsewhere goes in the same paint.
    virtual void HoverChanged() {}
    // Drawn after the item's state copy and before its caption, in picture coordinates.
    virtual void DecorateItem(QPainter& painter, int index);
    // Where DecorateItem may draw for the item, in picture coordinates; empty (the default)
    // where it draws nothing. A repaint decorates only the items whose area meets the part it
    // redraws, so a dialog that decorates says where.
    virtual QRect DecorationArea(int index) const;

    // Repaints the window pixels that show the item's rectangle, smoothing included.
    void RepaintItem(const SkinRect& rect);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    // Left-button release: runs the command of the item under the point when the button went
    // down on that same item, then repaints.
    void DispatchClick(QPoint clientPos, int pressedItem, bool secondOfDoubleClick);
    void DrawCaption(QPainter& painter, int index) const;
    // Draws the part `area` (picture coordinates) of the frame into `image`, leaving the rest
    // of it as it was.
    void DrawFrameArea(QImage& image, const QRect& area);
    // The picture pixels that the stretch reads for the window pixels in `windowRect`.
    QRect FrameAreaFor(const QRect& windowRect) const;
    QSize ScaledSize() const;

    std::vector<SkinItem> items;
    QColor colourKey;
    SkinPictures pictures;
    SkinContext context;
    QPoint mousePos{-1, -1};
    bool windowSetUp = false;

    // Manual dragging where the platform cannot move the window for us.
    bool dragging = false;
    // A release that follows a move is not a click. Reset on every press, because a
    // system move may swallow the release.
    bool moveStarted = false;
    QPoint dragOffset;
    // The item the left button went down on (-1: none), and whether that press was the second
    // of a double click.
    int pressedIndex = -1;
    bool doubleClickPressed = false;
    // Key-colour pixels of the background and the edge colour each takes before smoothing, so
    // the stretched window shows no fringe of the key colour along its outline.
    // In row order, so a repaint finds the rows it redraws.
    std::vector<std::pair<QPoint, QRgb>> keyFill;
    // The frame as last painted; a repaint redraws only the part under its dirty region.
    QImage frame;
};

}  // namespace jq5m
