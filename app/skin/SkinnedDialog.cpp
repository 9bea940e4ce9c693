#include "skin/SkinnedDialog.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTransform>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace jq5m {

namespace {

const QColor kTextBoxText{255, 111, 0};

// Within this many pixels of the right or bottom border a point counts as the border.
constexpr int kEdgeWidth = 6;

// The frame is stretched onto the window this many lines at a time. Qt hands a smoothed draw
// of more lines (96 and up) to its drawing threads and waits for them, and on a busy machine
// that wait can hold the window for a whole scheduling period.
constexpr int kStretchBand = 64;

// The horizontal scale of the stretch from `from` to about `to` pixels. Qt samples a scaled
// row in 16.16 fixed point: it works out the first pixel of each run it paints from the
// transform and steps on from there, so where the step is not exact a pixel comes out a shade
// different depending on where its run began, and a partial repaint would not match a full
// one. A scale of 65536 / k, k odd, whose inverse comes back as exactly k / 65536, makes the
// step exact and every pixel independent of its run; the picture ends up at most a few
// hundredths of a pixel wider or narrower.
double ExactStretch(int from, int to) {
    if (from <= 0 || to == from) return 1.0;
    const int nearest = static_cast<int>(std::lround(65536.0 * from / to)) | 1;
    for (int step = 0; step < 256; step += 2) {
        for (const int k : {nearest + step, nearest - step}) {
            const double scale = 65536.0 / k;
            if (1.0 / scale == k / 65536.0) return scale;
        }
    }
    return static_cast<double>(to) / from;
}

// Whether two rectangles share a pixel; QRect::intersects, but inline, for the loops over every
// item that each repaint runs.
bool Meet(const QRect& a, const QRect& b) {
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() &&
           b.top() <= a.bottom() && !a.isEmpty() && !b.isEmpty();
}

// The same for an item's rectangle, right and bottom exclusive.
bool Meet(const SkinRect& a, const QRect& b) {
    return a.left <= b.right() && b.left() < a.right && a.top <= b.bottom() && b.top() < a.bottom;
}

// Copies the part `area` of `picture` to the same place in `image` as a drawImage in Source
// mode would, row by row where the two share a 32-bit pixel format; false, and nothing copied,
// where they do not.
bool CopyRows(QImage& image, const QImage& picture, const QRect& area) {
    if (picture.format() != image.format() || image.depth() != 32) return false;
    const QRect part = area & picture.rect() & image.rect();
    const auto bytes = static_cast<std::size_t>(part.width()) * sizeof(QRgb);
    for (int y = part.top(); y <= part.bottom(); ++y) {
        std::memcpy(image.scanLine(y) + part.left() * sizeof(QRgb),
                    picture.constScanLine(y) + part.left() * sizeof(QRgb), bytes);
    }
    return true;
}

void ApplyTextBoxPalette(QWidget* box, const QBrush& background) {
    QPalette palette = box->palette();
    palette.setBrush(QPalette::Base, background);
    palette.setBrush(QPalette::Window, background);
    palette.setColor(QPalette::Text, kTextBoxText);
    palette.setColor(QPalette::WindowText, kTextBoxText);
    box->setPalette(palette);
}

}  // namespace

HitArea EdgeHitArea(QPoint clientPos, QSize clientSize) {
    const bool right = clientPos.x() > clientSize.width() - kEdgeWidth;
    const bool bottom = clientPos.y() > clientSize.height() - kEdgeWidth;
    if (right && bottom) return HitArea::BottomRightCorner;
    if (right) return HitArea::RightEdge;
    if (bottom) return HitArea::BottomEdge;
    return HitArea::Caption;
}

void ApplyTextBoxLook(QLineEdit* box, const QBrush& background) {
    // A read-only QLineEdit already draws no caret, so the palette is all it needs.
    ApplyTextBoxPalette(box, background);
}

void ApplyTextBoxLook(QPlainTextEdit* box, const QBrush& background) {
    ApplyTextBoxPalette(box, background);
    if (box->isReadOnly()) box->setCursorWidth(0);
}

void ApplyTextBoxLook(QTextEdit* box, const QBrush& background) {
    ApplyTextBoxPalette(box, background);
    if (box->isReadOnly()) box->setCursorWidth(0);
}

void SetTextInLines(QTextEdit* box, const QString& text, int lines) {
    QTextDocument* document = box->document();
    document->setUndoRedoEnabled(false);  // shown text, never edited
    box->setPlainText(text);
    // The contents rectangle is right before the box is first shown; the viewport is not.
    const qreal usable = box->contentsRect().height() - 2 * document->documentMargin();
    // Never closer than the glyphs themselves need.
    const qreal pitch = std::max(std::floor(usable / std::max(lines, 1)),
                                 qreal(QFontMetrics(box->font()).height()));
    QTextBlockFormat format;
    format.setLineHeight(pitch, QTextBlockFormat::FixedHeight);
    QTextCursor cursor(document);
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(format);
}

SkinnedDialog::SkinnedDialog(std::size_t itemCount, QColor key, SkinPictures initialPictures,
                             SkinContext skinContext, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      items(itemCount),
      colourKey(key),
      pictures(initialPictures),
      context(skinContext) {
    // Hover follows the mouse without a button held.
    setMouseTracking(true);
    // The whole surface is repainted from the frame; an erase first would only flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

SkinnedDialog::~SkinnedDialog() = default;

float SkinnedDialog::UiScale() const { return context.scale != nullptr ? *context.scale : 1.0f; }

const std::string& SkinnedDialog::Language() const {
    static const std::string none;
    return context.language != nullptr ? *context.language : none;
}

void SkinnedDialog::SetPictures(SkinPictures newPictures) {
    pictures = newPictures;
    if (windowSetUp) UpdateWindowMask();
    update();
}

QSize SkinnedDialog::ScaledSize() const {
    if (pictures.background == nullptr) return {};
    const float scale = UiScale();
    return {static_cast<int>(static_cast<float>(pictures.background->width()) * scale),
            static_cast<int>(static_cast<float>(pictures.background->height()) * scale)};
}

void SkinnedDialog::SetUpWindow() {
    const QSize size = ScaledSize();
    setFixedSize(size);

    QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (owner == nullptr) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen != nullptr ? screen->geometry() : QRect();
        const int x = static_cast<int>((area.width() - size.width()) * 0.5);
        const int y = static_cast<int>((area.height() - size.height()) * 0.5);
        move(area.x() + x, area.y() + y);
    } else {
        const QRect ownerRect = owner->geometry();
        QRect target(ownerRect.x() + (ownerRect.width() - size.width()) / 2,
                     ownerRect.y() + (ownerRect.height() - size.height()) / 2, size.width(),
                     size.height());
        if (const QScreen* screen = owner->screen()) {
            const QRect work = screen->availableGeometry();
            // Right and bottom first, so a dialog larger than the work area keeps its
            // top-left corner (and its caption) reachable.
            if (target.right() > work.right()) target.moveRight(work.right());
            if (target.bottom() > work.bottom()) target.moveBottom(work.bottom());
            if (target.left() < work.left()) target.moveLeft(work.left());
            if (target.top() < work.top()) target.moveTop(work.top());
        }
        move(target.topLeft());
    }

    windowSetUp = true;
    UpdateWindowMask();
}

QRegion SkinnedDialog::KeyColourMask() const {
    if (pictures.background == nullptr || pictures.background->isNull()) return {};
    // Decided on the picture, then enlarged without smoothing: a window pixel is cut out
    // exactly when the picture pixel it comes from has the key colour. MaskInColor paints the
    // key pixels with the image's "white" index, which a QBitmap reads as clear.
    const QImage picture = pictures.background->convertToFormat(QImage::Format_RGB32);
    const QImage mask = picture.createMaskFromColor(colourKey.rgb(), Qt::MaskInColor)
                            .scaled(ScaledSize(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return QRegion(QBitmap::fromImage(mask));
}

void SkinnedDialog::UpdateWindowMask() {
    const QRegion region = KeyColourMask();
    if (region.isEmpty())
        clearMask();
    else
        setMask(region);

    // Each key pixel takes the colour of the nearest picture pixel in its row that is not the
    // key, so smoothing at the outline blends the body's own edge, not the key colour.
    keyFill.clear();
    if (pictures.background == nullptr || pictures.background->isNull()) return;
    const QImage picture = pictures.background->convertToFormat(QImage::Format_RGB32);
    const QRgb key = colourKey.rgb() | 0xFF000000u;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        int first = 0;
        while (first < picture.width() && (line[first] | 0xFF000000u) == key) ++first;
        if (first == picture.width()) continue;
        int last = picture.width() - 1;
        while ((line[last] | 0xFF000000u) == key) --last;
        for (int x = 0; x < picture.width(); ++x) {
            if ((line[x] | 0xFF000000u) != key) continue;
            keyFill.emplace_back(QPoint(x, y), x < first ? line[first] : line[last]);
        }
    }
}

void SkinnedDialog::ScaleItemRects() {
    const float scale = UiScale();
    for (SkinItem& item : items) {
        // Captions stay in picture coordinates: they are drawn into the unscaled frame.
        if (!item.isText) item.rect = item.rect.Scaled(scale);
    }
}

bool SkinnedDialog::IsLive(int index) const {
    return items[static_cast<std::size_t>(index)].id > 0;
}

bool SkinnedDialog::ShowsPressed(int index) const {
    const SkinItem& item = items[static_cast<std::size_t>(index)];
    return item.active && !item.isText;
}

bool SkinnedDialog::ShowsHover(int index) const {
    const SkinItem& item = items[static_cast<std::size_t>(index)];
    return !item.isText && item.rect.Contains(mousePos);
}

QColor SkinnedDialog::CaptionColour(int index) const {
    const SkinItem& item = items[static_cast<std::size_t>(index)];
    return item.active ? item.activeTextColor : item.textColor;
}

void SkinnedDialog::DecorateItem(QPainter&, int) {}

QRect SkinnedDialog::DecorationArea(int) const { return {}; }

void SkinnedDialog::OnCommand(int, int) {}

void SkinnedDialog::OnDoubleClick(int id, int itemIndex) { OnCommand(id, itemIndex); }

void SkinnedDialog::RepaintItem(const SkinRect& rect) {
    // The state copy lands on the picture pixels of the truncated rectangle, and every window
    // pixel whose smoothing reads one of them changes with it. Window pixel x reads the two
    // picture pixels either side of (x + 0.5) / scale - 0.5; a tenth of a pixel more allows for
    // the stretch's scale being a shade off (see ExactStretch).
    const double scale = UiScale();
    const QRect picture = ToPicture(rect, UiScale());
    const auto first = [scale](int p) {
        return static_cast<int>(std::floor((p - 0.5) * scale - 0.6));
    };
    const auto last = [scale](int p) {
        return static_cast<int>(std::ceil((p + 1.5) * scale - 0.4)) - 1;
    };
    update(QRect(QPoint(first(picture.left()), first(picture.top())),
                 QPoint(last(picture.right()), last(picture.bottom()))) |
           ToQRect(rect));
}

QRect SkinnedDialog::FrameAreaFor(const QRect& windowRect) const {
    // The picture pixels either side of each window pixel's sample point, and one more each
    // side for the stretch's scale being a shade off (see ExactStretch).
    const double scale = UiScale();
    const auto first = [scale](int x) {
        return static_cast<int>(std::floor((x + 0.5) / scale - 0.5)) - 1;
    };
    const auto last = [scale](int x) {
        return static_cast<int>(std::floor((x + 0.5) / scale - 0.5)) + 2;
    };
    return QRect(QPoint(first(windowRect.left()), first(windowRect.top())),
                 QPoint(last(windowRect.right()), last(windowRect.bottom()))) &
           frame.rect();
}

HitArea SkinnedDialog::HitTest(QPoint clientPos) {
    mousePos = clientPos;
    bool overItem = false;
    bool changed = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        SkinItem& item = items[i];
        if (item.isText || !IsLive(static_cast<int>(i))) continue;
        // Every item is visited, so overlapping items are hovered together.
        const bool over = item.rect.Contains(clientPos);
        overItem = overItem || over;
        if (over != item.hover) {
            item.hover = over;
            RepaintItem(item.rect);
            changed = true;
        }
    }
    if (changed) HoverChanged();
    return overItem ? HitArea::Client : EdgeHitArea(clientPos, size());
}

void SkinnedDialog::ClearHover() {
    // Only what showed the hover is repainted; the paint brings along whatever else follows
    // the pointer (the main window's key details).
    bool changed = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        SkinItem& item = items[i];
        const bool shown =
            !item.isText && IsLive(static_cast<int>(i)) && item.rect.Contains(mousePos);
        if (item.hover || shown) {
            RepaintItem(item.rect);
            changed = true;
        }
        item.hover = false;
    }
    mousePos = {-1, -1};
    if (changed) HoverChanged();
}

int SkinnedDialog::ItemAt(QPoint clientPos) const {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SkinItem& item = items[i];
        if (!item.isText && IsLive(static_cast<int>(i)) && item.rect.Contains(clientPos))
            return static_cast<int>(i);
    }
    return -1;
}

bool SkinnedDialog::ActsWhileDeviceBusy(int) const { return false; }

void SkinnedDialog::Command(int id) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SkinItem& item = items[i];
        if (item.id == id && !item.isText && IsLive(static_cast<int>(i))) {
            OnCommand(id, static_cast<int>(i));
            update();
            return;
        }
    }
}

void SkinnedDialog::DispatchClick(QPoint clientPos, int pressedItem, bool secondOfDoubleClick) {
    const int index = ItemAt(clientPos);
    if (index >= 0 && index == pressedItem) {
        const int id = items[static_cast<std::size_t>(index)].id;
        if (secondOfDoubleClick)
            OnDoubleClick(id, index);
        else
            OnCommand(id, index);
    }
    update();
}

QFont FitFontToBox(const QFont& base, const QString& text, QSize box, int flags) {
    const int baseSize = base.pixelSize();
    if (baseSize <= 0 || text.isEmpty()) return base;
    const int smallest = std::max(1, baseSize * 2 / 3);
    QFont font = base;
    for (int size = baseSize; size >= smallest; --size) {
        font.setPixelSize(size);
        // Measured as drawn: a line in a fallback font (Chinese) takes that font's height.
        const QSize needed = QFontMetrics(font).size(flags, text);
        if (needed.width() <= box.width() && needed.height() <= box.height()) return font;
    }
    return font;
}

CaptionLayout SkinnedDialog::LayOutCaption(int index) const {
    const SkinItem& item = items[static_cast<std::size_t>(index)];
    CaptionLayout layout;
    // Scaled-text rows live in window coordinates like buttons; the frame is not.
    layout.box = item.isText ? ToQRect(item.rect) : ToPicture(item.rect, UiScale());
    layout.text = item.Label(Language());
    layout.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const Qt::Alignment horizontal =
        (item.textFormat & kTextCentred) != 0 ? Qt::AlignHCenter : Qt::AlignLeft;
    layout.flags = static_cast<int>(horizontal | Qt::AlignTop);
    const QFont base =
        context.resources != nullptr ? context.resources->Font(item.fontIndex) : QFont();
    layout.font = FitFontToBox(base, layout.text, layout.box.size(), layout.flags);
    if (layout.font != base && !layout.text.contains('\n')) {
        // A line made smaller keeps the baseline of its neighbours in the same row.
        const int drop = QFontMetrics(base).ascent() - QFontMetrics(layout.font).ascent();
        const int height = QFontMetrics(layout.font).size(layout.flags, layout.text).height();
        if (drop > 0 && height <= layout.box.height() - drop)
            layout.box.setTop(layout.box.top() + drop);
    }
    if (horizontal == Qt::AlignLeft) {
        // A left-aligned line whose first glyph reaches left of its origin ("T" in many fonts)
        // would lose that column to the clip; such lines start that much further in.
        const QFontMetrics metrics(layout.font);
        int overhang = 0;
        for (const QString& line : layout.text.split(QLatin1Char('\n'))) {
            if (!line.isEmpty()) overhang = std::max(overhang, -metrics.leftBearing(line.front()));
        }
        layout.box.setLeft(layout.box.left() + overhang);
    }
    return layout;
}

void SkinnedDialog::DrawCaption(QPainter& painter, int index) const {
    const CaptionLayout layout = LayOutCaption(index);
    painter.save();
    painter.setClipRect(layout.box, Qt::IntersectClip);
    painter.setFont(layout.font);
    painter.drawText(layout.box, layout.flags, layout.text);
    painter.restore();
}

void SkinnedDialog::DrawFrameArea(QImage& image, const QRect& area) {
    if (area.isEmpty()) return;
    // Plain copies need no painter, and a hover repaint is mostly copies.
    std::optional<QPainter> painter;
    const auto paint = [&]() -> QPainter& {
        if (!painter) {
            painter.emplace(&image);
            painter->setClipRect(area);
        }
        return *painter;
    };
    const auto copy = [&](const QImage& picture, const QRect& part) {
        if (CopyRows(image, picture, part)) return;
        QPainter& p = paint();
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(part.topLeft(), picture, part);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    };
    copy(*pictures.background, area);

    // The window pixels whose picture pixels lie in `area`: an item whose window rectangle
    // misses them is passed over without converting its rectangle.
    const float scale = UiScale();
    const QRect reach(
        QPoint(static_cast<int>(std::floor(static_cast<float>(area.left()) * scale)) - 1,
               static_cast<int>(std::floor(static_cast<float>(area.top()) * scale)) - 1),
        QPoint(static_cast<int>(std::ceil(static_cast<float>(area.right() + 1) * scale)) + 1,
               static_cast<int>(std::ceil(static_cast<float>(area.bottom() + 1) * scale)) + 1));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int index = static_cast<int>(i);
        if (!IsLive(index)) continue;
        const SkinItem& item = items[i];
        const bool windowRectMeets = !item.isText && Meet(item.rect, reach);

        if (windowRectMeets) {
            const QRect source = ToPicture(item.rect, scale) & area;
            if (!source.isEmpty()) {
                if (pictures.pressed != nullptr && ShowsPressed(index))
                    copy(*pictures.pressed, source);
                else if (pictures.hover != nullptr && ShowsHover(index))
                    copy(*pictures.hover, source);
            }
        }

        if (Meet(DecorationArea(index), area)) DecorateItem(paint(), index);

        if ((item.isText || (item.isScaledText && windowRectMeets)) && item.visible) {
            // A caption never leaves its rectangle: DrawCaption clips to a box inside it.
            const QRect box = item.isText ? ToQRect(item.rect) : ToPicture(item.rect, scale);
            if (Meet(box, area)) {
                paint().setPen(CaptionColour(index));
                DrawCaption(paint(), index);
            }
        }
    }
}

QImage SkinnedDialog::RenderFrame() {
    PrepareFrame();
    if (pictures.background == nullptr || pictures.background->isNull()) return {};
    QImage image(pictures.background->size(), QImage::Format_RGB32);
    DrawFrameArea(image, image.rect());
    return image;
}

bool SkinnedDialog::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::Leave:
        case QEvent::WindowBlocked:
        case QEvent::WindowUnblocked:
        case QEvent::Hide:
            ClearHover();
            break;
        default:
            break;
    }
    return QDialog::event(event);
}

void SkinnedDialog::paintEvent(QPaintEvent* event) {
    PrepareFrame();
    if (pictures.background == nullptr || pictures.background->isNull()) return;
    if (frame.size() != pictures.background->size())
        frame = QImage(pictures.background->size(), QImage::Format_RGB32);

    // Only the frame pixels that the dirty part of the window shows are drawn again; the rest
    // of the frame keeps what earlier paints drew there.
    const QRect window(QPoint(0, 0), ScaledSize());
    // Qt keeps paint regions inside the widget, which is the window's size.
    const QRegion& dirty = event->region();
    for (const QRect& rect : dirty) {
        const QRect area = FrameAreaFor(rect);
        DrawFrameArea(frame, area);
        const auto first = std::lower_bound(
            keyFill.begin(), keyFill.end(), area.top(),
            [](const std::pair<QPoint, QRgb>& fill, int row) { return fill.first.y() < row; });
        for (auto it = first; it != keyFill.end() && it->first.y() <= area.bottom(); ++it) {
            if (area.contains(it->first)) frame.setPixel(it->first, it->second);
        }
    }

    const QTransform stretch =
        QTransform::fromScale(ExactStretch(frame.width(), window.width()),
                              static_cast<double>(window.height()) / frame.height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QRect& rect : dirty) {
        for (int top = rect.top(); top <= rect.bottom(); top += kStretchBand) {
            // The clip is set in window pixels, before the stretch applies.
            painter.resetTransform();
            painter.setClipRect(QRect(rect.left(), top, rect.width(),
                                      std::min(kStretchBand, rect.bottom() + 1 - top)));
            painter.setTransform(stretch);
            painter.drawImage(QPointF(0, 0), frame);
        }
    }
}

void SkinnedDialog::mouseMoveEvent(QMouseEvent* event) {
    if (dragging && (event->buttons() & Qt::LeftButton) != 0) {
        move(event->globalPosition().toPoint() - dragOffset);
        return;
    }
    HitTest(event->position().toPoint());
}

void SkinnedDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    dragging = false;
    moveStarted = false;
    doubleClickPressed = false;
    pressedIndex = -1;
    if (HitTest(event->position().toPoint()) == HitArea::Client) {
        pressedIndex = ItemAt(event->position().toPoint());
        return;
    }

    // The background is the title bar: pressing anywhere that is not an item moves the window.
    moveStarted = true;
    if (QWindow* handle = windowHandle(); handle != nullptr && handle->startSystemMove()) return;
    dragging = true;
    dragOffset = event->globalPosition().toPoint() - pos();
}

void SkinnedDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mouseReleaseEvent(event);
        return;
    }
    dragging = false;
    // A release that ends a move is not a click, wherever the window now lies.
    const int pressedItem = std::exchange(pressedIndex, -1);
    const bool secondOfDoubleClick = std::exchange(doubleClickPressed, false);
    if (moveStarted) {
        moveStarted = false;
        return;
    }
    DispatchClick(event->position().toPoint(), pressedItem, secondOfDoubleClick);
}

void SkinnedDialog::mouseDoubleClickEvent(QMouseEvent* event) {
    // Stands in for the second press; the release that follows completes the double click.
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton && pressedIndex >= 0) doubleClickPressed = true;
}

}  // namespace jq5m
