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
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

namespace jq5m {

namespace {

const QColor kTextBoxText{255, 111, 0};

// Within this many pixels of the right or bottom border a point counts as the border.
constexpr int kEdgeWidth = 6;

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

void SkinnedDialog::OnCommand(int, int) {}

void SkinnedDialog::OnDoubleClick(int id, int itemIndex) { OnCommand(id, itemIndex); }

void SkinnedDialog::RepaintItem(const SkinRect& rect) {
    // The stretched frame places a state copy up to one picture pixel away from the
    // window rectangle, and smoothing reaches one pixel further.
    const int margin = static_cast<int>(std::ceil(UiScale())) + 1;
    update(ToQRect(rect).adjusted(-margin, -margin, margin, margin));
}

HitArea SkinnedDialog::HitTest(QPoint clientPos) {
    mousePos = clientPos;
    bool overItem = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        SkinItem& item = items[i];
        if (item.isText || !IsLive(static_cast<int>(i))) continue;
        // Every item is visited, so overlapping items are hovered together.
        if (item.rect.Contains(clientPos)) {
            overItem = true;
            if (!item.hover) {
                item.hover = true;
                RepaintItem(item.rect);
            }
        } else if (item.hover) {
            item.hover = false;
            RepaintItem(item.rect);
        }
    }
    return overItem ? HitArea::Client : EdgeHitArea(clientPos, size());
}

void SkinnedDialog::ClearHover() {
    mousePos = {-1, -1};
    for (SkinItem& item : items) item.hover = false;
    // The whole window: what depends on the pointer (the main window's key details) goes too.
    update();
}

int SkinnedDialog::ItemAt(QPoint clientPos) const {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SkinItem& item = items[i];
        if (!item.isText && IsLive(static_cast<int>(i)) && item.rect.Contains(clientPos))
            return static_cast<int>(i);
    }
    return -1;
}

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
    painter.setClipRect(layout.box);
    painter.setFont(layout.font);
    painter.drawText(layout.box, layout.flags, layout.text);
    painter.restore();
}

QImage SkinnedDialog::RenderFrame() {
    PrepareFrame();
    if (pictures.background == nullptr || pictures.background->isNull()) return {};

    QImage frame(pictures.background->size(), QImage::Format_RGB32);
    QPainter painter(&frame);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, *pictures.background);

    const float scale = UiScale();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int index = static_cast<int>(i);
        if (!IsLive(index)) continue;
        const SkinItem& item = items[i];

        if (!item.isText) {
            const QImage* state = nullptr;
            if (pictures.pressed != nullptr && ShowsPressed(index))
                state = pictures.pressed;
            else if (pictures.hover != nullptr && ShowsHover(index))
                state = pictures.hover;
            if (state != nullptr) {
                const QRect source = ToPicture(item.rect, scale);
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.drawImage(source.topLeft(), *state, source);
            }
        }

        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        DecorateItem(painter, index);

        if ((item.isText || item.isScaledText) && item.visible) {
            painter.setPen(CaptionColour(index));
            DrawCaption(painter, index);
        }
    }
    return frame;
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

void SkinnedDialog::paintEvent(QPaintEvent*) {
    QImage frame = RenderFrame();
    if (frame.isNull()) return;
    for (const auto& [point, colour] : keyFill) frame.setPixel(point, colour);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), ScaledSize()), frame);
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
