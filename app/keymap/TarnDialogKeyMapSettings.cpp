/*
 * Edits a copy of one key's mapping across the seven skinned pages and writes it back to the
 * config only through OK. The constructor builds the skin items, the child controls and the signal
 * links, then opens the choice from the config and shows its page. ShowPage places, shows and
 * enables the children for each page and language. Each click arrives in OnCommand, which first
 * ends any row edit or recording and then lets RunCommand dispatch by id. The press and release
 * overrides catch clicks during a recording or an edit, passing that state on through
 * pressEndedEdit. Tooltips run from HitTest through UpdateTip and a single-shot timer to ShowTip.
 */
#include "keymap/TarnDialogKeyMapSettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <utility>

#include "config/KeyboardConfig.h"
#include "keymap/RecordEditing.h"
#include "keymap/RecordingCapture.h"
#include "keymap/SkinScrollBar.h"
#include "layout/KeyMapLayout.h"
#include "layout/ScrollBarLayout.h"
#include "skin/KeyboardPicture.h"
#include "skin/SkinLayout.h"
#include "skin/WindowMessages.h"
#include "tarn/KeyboardHook.h"
#include "virtualkeyboard/TarnDialogVirtual.h"

namespace jq5m {

namespace {

namespace key_map = layout::key_map;

// The tip label's colours go on both the Window and ToolTip palette roles; the font base goes
// through ScaledFontIndex with the dialog's UI scale.
constexpr QRgb kTipBackground = qRgb(255, 255, 0);
constexpr QRgb kTipText = qRgb(0, 0, 255);
constexpr int kTipFontBase = 13;
// Below the pointer, clear of its arrow.
constexpr int kTipOffset = 20;

// Resolves the page's background, hover and pressed picture ids for this device type through the
// shared resources, in the order SkinPictures takes them.
SkinPictures PicturesOf(const SharedResources& resources, int page, int deviceType) {
    const layout::PictureIds& ids = layout::KeyMapLayoutFor(page, deviceType).pictures;
    return {resources.Picture(ids.background), resources.Picture(ids.hover),
            resources.Picture(ids.pressed)};
}

// Truncates toward zero: 20 at scale 1.5 gives 30, 13 at 1.25 gives 16.25 and so 16.
int Scaled(int pixels, float scale) { return static_cast<int>(static_cast<float>(pixels) * scale); }

// A negative name code means no key is set and shows kNoKeyName; any other code goes through the
// config's key name table.
QString KeyText(const CKeyboardConfig& config, int nameCode) {
    if (nameCode < 0) return QString::fromStdU16String(std::u16string(kNoKeyName));
    return QString::fromStdU16String(config.KeyNameText(nameCode, false));
}

// Items "Ctrl" and "A" give "Ctrl + A"; an empty list gives an empty string.
QString Joined(const CRecordList& list) {
    QStringList keys;
    for (const std::u16string& item : list.items) keys << QString::fromStdU16String(item);
    return keys.join(QStringLiteral(" + "));
}

}  // namespace

// The order matters: child controls must exist before the connects below use their pointers, and
// the choice is opened last so that SetSingleKeyMode and ShowPage work on the loaded values.
CTarnDialogKeyMapSettings::CTarnDialogKeyMapSettings(CKeyboardConfig& config,
                                                     const SharedResources& resources,
                                                     QWidget* parent)
    : SkinnedDialog(layout::kKeyMapItemArraySize, ColourFromRgb(layout::kKeyMapColourKey),
                    PicturesOf(resources, kKeyMapSingleKeyPage, config.deviceType),
                    SkinContext{&config.scale, &config.language, &resources}, parent),
      model(config),
      defaults(&DefaultCodesOf(config.deviceType)),
      recorder(config.names, {}, tarn::CapturedKeyDown),
      registration(std::make_unique<WindowRegistration>(this)) {
    FillItemsFromLayout(Items(), 0, layout::kKeyMapItems);
    // The code items' texts are their tooltips; nothing draws them as captions.
    for (std::size_t i = 0; i < Items().size(); ++i) {
        if (!IsCodeItem(static_cast<int>(i))) continue;
        SkinItem& item = Items()[i];
        // The labels move into the tips and are reset to a default-constructed label map, so a
        // code item's caption draws nothing while its tip keeps the text.
        item.tips = std::exchange(item.labels, SkinItem{}.labels);
    }
    setWindowTitle(ItemWithId(key_map::kTitle).Label(Language()));

    SetUpWindow();
    ScaleItemRects();
    CreateChildControls();
    rowViews = KeyMapRowViews();
    connect(listScrollBar, &CSkinScrollBar::Scrolled, this,
            &CTarnDialogKeyMapSettings::OnListScrolled);
    connect(recordScrollBar, &CSkinScrollBar::Scrolled, this,
            &CTarnDialogKeyMapSettings::OnRecordScrolled);
    connect(numberBox, &QLineEdit::textEdited, this, &CTarnDialogKeyMapSettings::OnNumberBoxEdited);
    connect(intervalBox, &QLineEdit::textEdited, this,
            &CTarnDialogKeyMapSettings::OnIntervalBoxEdited);
    // Return commits the edit; losing focus also commits, through the event filter installed next.
    connect(rowEditor, &QLineEdit::returnPressed, this, [this] { CommitRowEdit(); });
    // Lets eventFilter see the row editor's focus-out and lets StopsRecordingOnChild act on its
    // events.
    rowEditor->installEventFilter(this);

    // UpdateTip restarts this timer on each hit test, so the tip appears only once the mouse has
    // stayed still for kTipDelayMs.
    tipTimer.setSingleShot(true);
    connect(&tipTimer, &QTimer::timeout, this, [this] { ShowTip(); });

    // From here on the dialog edits only this copy; the config changes only in Ok.
    choice = OpenKeyMapChoice(model);
    SetSingleKeyMode(choice.singleKeyMode);
    ShowPage(choice.page);
}

CTarnDialogKeyMapSettings::~CTarnDialogKeyMapSettings() {
    StopRecording(false);
}

void CTarnDialogKeyMapSettings::CreateChildControls() {
    const float s = UiScale();
    const SharedResources& resources = *Resources();
    // Takes the font base from the first page, counting up from 1, that places the control; a
    // control no page places, such as the row editor, uses kKeyMapRowEditorFontBase.
    const auto fontOf = [&](int controlId) {
        const layout::KeyMapChildPlace* place = nullptr;
        for (int page = 1; page <= layout::kKeyMapPageCount && place == nullptr; ++page)
            place = layout::KeyMapChildPlaceFor(controlId, page);
        const int base = place != nullptr ? place->fontBase : layout::kKeyMapRowEditorFontBase;
        return resources.Font(ScaledFontIndex(base, s));
    };
    // Every line box starts hidden and disabled; ShowPage decides which ones a page shows.
    const auto makeLine = [&](const char* name, int controlId) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setFrame(false);
        box->setFont(fontOf(controlId));
        ApplyTextBoxLook(box, resources.DarkBrush());
        box->hide();
        box->setEnabled(false);
        return box;
    };
    // Digits only, as the numbers they hold are counts and milliseconds.
    auto* digits =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    numberBox = makeLine("numberBox", layout::kKeyMapNumberBoxId);
    numberBox->setValidator(digits);
    intervalBox = makeLine("intervalBox", layout::kKeyMapIntervalBoxId);
    intervalBox->setValidator(digits);
    rowEditor = makeLine("rowEditor", layout::kKeyMapRowEditorId);
    rowEditor->setAlignment(Qt::AlignCenter);

    comboBox = new QPlainTextEdit(this);
    comboBox->setObjectName(QStringLiteral("comboBox"));
    comboBox->setReadOnly(true);
    comboBox->setFrameShape(QFrame::NoFrame);
    comboBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    comboBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    comboBox->setFont(fontOf(layout::kKeyMapComboBoxId));
    ApplyTextBoxLook(comboBox, resources.DarkBrush());

    // Both bars borrow the same skin image from the shared resources, so the resources must
    // outlive the dialog.
    const QImage* skin = resources.Picture(layout::kScrollSkinPicture);
    listScrollBar = new CSkinScrollBar(Qt::Vertical, this);
    listScrollBar->setObjectName(QStringLiteral("listScrollBar"));
    listScrollBar->SetSkin(skin);
    recordScrollBar = new CSkinScrollBar(Qt::Vertical, this);
    recordScrollBar->setObjectName(QStringLiteral("recordScrollBar"));
    recordScrollBar->SetSkin(skin);

    // With the ToolTip window flag the label is its own top-level window, which is why ShowTip
    // places it in global coordinates.
    tipLabel = new QLabel(this, Qt::ToolTip);
    tipLabel->setObjectName(QStringLiteral("keyMapTip"));
    QPalette palette = tipLabel->palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::ToolTipBase})
        palette.setColor(role, QColor::fromRgb(kTipBackground));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ToolTipText})
        palette.setColor(role, QColor::fromRgb(kTipText));
    tipLabel->setPalette(palette);
    // Without auto-fill the Window colour set above would not be painted behind the text.
    tipLabel->setAutoFillBackground(true);
    tipLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
    tipLabel->setMargin(2);
    tipLabel->setFont(resources.Font(ScaledFontIndex(kTipFontBase, s)));
    tipLabel->hide();
}

// A control that has no place on this page keeps its current geometry. Layout rects are unscaled
// left, top, right and bottom edges: left 10 and right 60 at scale 1.5 give x 15 and width 75.
void CTarnDialogKeyMapSettings::PlaceChild(QWidget* control, int controlId, int page) {
    const layout::KeyMapChildPlace* place = layout::KeyMapChildPlaceFor(controlId, page);
    if (place == nullptr) return;
    // The English captions beside the number boxes are longer; any other language reads English.
    const layout::Rect r = Language() == "zh-CN" ? place->zh : place->en;
    const float s = UiScale();
    control->setGeometry(Scaled(r.left, s), Scaled(r.top, s), Scaled(r.right - r.left, s),
                         Scaled(r.bottom - r.top, s));
}

void CTarnDialogKeyMapSettings::ShowPage(int page) {
    // A page outside 1..kKeyMapPageCount is ignored and changes nothing.
    if (page < 1 || page > layout::kKeyMapPageCount) return;
    // The edit is committed before the page changes, so it lands in the list it was opened on.
    CommitRowEdit();
    choice.page = page;
    SetPictures(PicturesOf(*Resources(), page, model.deviceType));
    // An armed tip stays armed only until another page is shown, so it is disarmed here.
    tipActive = false;
    tipText.clear();
    HideTip();

    const bool listPage = page == kKeyMapMacroPage || page == kKeyMapEmulationPage;
    const bool macroPage = page == kKeyMapMacroPage;
    PlaceChild(numberBox, layout::kKeyMapNumberBoxId, page);
    numberBox->setVisible(listPage);
    numberBox->setEnabled(listPage);
    PlaceChild(intervalBox, layout::kKeyMapIntervalBoxId, page);
    intervalBox->setVisible(macroPage);
    // The interval box is visible on the macro page but can be edited only while the macro record
    // list has IsAutoInterval set.
    intervalBox->setEnabled(macroPage && choice.RecordList(kKeyMapMacroPage).IsAutoInterval);
    rowEditor->hide();
    rowEditor->setEnabled(false);
    PlaceChild(comboBox, layout::kKeyMapComboBoxId, page);
    comboBox->setVisible(page == kKeyMapSingleKeyPage);
    comboBox->setEnabled(page == kKeyMapSingleKeyPage);

    const bool hasList = KeyMapChoice::IsListPage(page);
    listScrollBar->setVisible(hasList);
    recordScrollBar->setVisible(listPage);
    // A bar is placed only on pages where it is shown.
    if (hasList) PlaceChild(listScrollBar, layout::kKeyMapListScrollBarId, page);
    if (listPage) PlaceChild(recordScrollBar, layout::kKeyMapRecordScrollBarId, page);
    ShowScrollBars(page);
    // True rewrites the number boxes from the choice, since they still hold the previous page's
    // values.
    ShowRecordFields(true);
    MarkChosenCodeItems();
    update();
}

// The index from FindItemById is used unchecked, so the id must be among the items.
SkinItem& CTarnDialogKeyMapSettings::ItemWithId(int id) {
    return Items()[static_cast<std::size_t>(FindItemById(Items(), id))];
}

// The single-key radio and caption mirror the combination radio and caption, so exactly one pair
// shows active.
void CTarnDialogKeyMapSettings::SetSingleKeyMode(bool single) {
    choice.singleKeyMode = single;
    ItemWithId(key_map::kSingleKeyRadio).active = single;
    ItemWithId(key_map::kSingleKeyCaption).active = single;
    ItemWithId(key_map::kComboRadio).active = !single;
    ItemWithId(key_map::kComboCaption).active = !single;
}

// A negative index, meaning no item, is never a code item, and neither is a text item; otherwise
// the id must fall inside one of the code id ranges, both ends included.
bool CTarnDialogKeyMapSettings::IsCodeItem(int itemIndex) const {
    if (itemIndex < 0) return false;
    const SkinItem& item = Items()[static_cast<std::size_t>(itemIndex)];
    if (item.isText) return false;
    return std::any_of(layout::kKeyMapCodeItemIds.begin(), layout::kKeyMapCodeItemIds.end(),
                       [&](const layout::KeyMapIdRange& range) {
                           return item.id >= range.first && item.id <= range.last;
                       });
}

bool CTarnDialogKeyMapSettings::IsMissingFunction(int itemIndex) const {
    if (!IsCodeItem(itemIndex)) return false;
    const SkinItem& item = Items()[static_cast<std::size_t>(itemIndex)];
    // Only page-6 function items can be missing, and then only for codes this device type lacks.
    return layout::KeyMapPageOf(item.id) == kKeyMapFunctionPage &&
           layout::KeyMapFunctionMissing(model.deviceType, item.code);
}

// An item takes part only when it belongs to the page on screen.
bool CTarnDialogKeyMapSettings::IsLive(int index) const {
    return layout::IsOnKeyMapPage(Items()[static_cast<std::size_t>(index)].id, choice.page);
}

bool CTarnDialogKeyMapSettings::ShowsPressed(int index) const {
    return !IsMissingFunction(index) && SkinnedDialog::ShowsPressed(index);
}

bool CTarnDialogKeyMapSettings::ShowsHover(int index) const {
    return !IsMissingFunction(index) && SkinnedDialog::ShowsHover(index);
}

// Each code item is active when its code equals its own page's selection; missing functions never
// are.
void CTarnDialogKeyMapSettings::MarkChosenCodeItems() {
    // At most one item per page is chosen; a selection that matches no item (a code the page
    // has no icon for) shows none and is kept all the same.
    for (std::size_t i = 0; i < Items().size(); ++i) {
        const int index = static_cast<int>(i);
        if (!IsCodeItem(index)) continue;
        SkinItem& item = Items()[i];
        item.active = !IsMissingFunction(index) &&
                      item.code == choice.Selection(layout::KeyMapPageOf(item.id));
    }
}

void CTarnDialogKeyMapSettings::ClickCodeItem(int itemIndex) {
    // A missing function ignores the click and leaves the selection as it was.
    if (IsMissingFunction(itemIndex)) return;
    // Marks first so that item.active reflects the current selection rather than the state of an
    // earlier frame.
    MarkChosenCodeItems();
    const SkinItem& item = Items()[static_cast<std::size_t>(itemIndex)];
    // A click on the chosen item takes the choice back.
    choice.Selection(layout::KeyMapPageOf(item.id)) = item.active ? -1 : item.code;
    MarkChosenCodeItems();
}

void CTarnDialogKeyMapSettings::PickSingleKey() {
    if (!choice.singleKeyMode) return;
    // Seeds the picker with the current key's device code; any result other than OK leaves
    // singleKey untouched.
    model.pickedSingle = DeviceCodeOfName(model, choice.singleKey);
    if (TarnDialogVirtual::Pick(model, *Resources(), this, TarnDialogVirtual::Mode::Single) !=
        TarnDialogVirtual::kResultOk) {
        return;
    }
    choice.singleKey = NameCodeOfDevice(model, model.pickedSingle);
}

void CTarnDialogKeyMapSettings::PickCombination() {
    // The keys go into the highlighted entry's record list, so there must be an entry.
    if (choice.singleKeyMode || choice.WorkingList(kKeyMapSingleKeyPage).Count() < 1) return;
    if (TarnDialogVirtual::Pick(model, *Resources(), this, TarnDialogVirtual::Mode::Combination) !=
        TarnDialogVirtual::kResultOk) {
        return;
    }
    // The picked keys replace whatever the combination held.
    CRecordList& record = choice.RecordList(kKeyMapSingleKeyPage);
    record.Clear();
    // The picker's count is kept inside the picked array, and the loop also stops at
    // kMaxComboKeys: a count of 9 with 6 entries takes 6.
    const int count =
        std::clamp(model.pickedComboCount, 0, static_cast<int>(model.pickedCombo.size()));
    for (int i = 0; i < count && record.Count() < kMaxComboKeys; ++i) {
        const int name = NameCodeOfDevice(model, model.pickedCombo[static_cast<std::size_t>(i)]);
        record.Append(KeyText(model, name).toStdU16String());
    }
}

void CTarnDialogKeyMapSettings::Ok() {
    WriteKeyMapChoice(model, choice);
    done(kResultOk);
}

void CTarnDialogKeyMapSettings::reject() { done(kResultCancel); }

// StopRecording(false) ends any capture without the skipped-keys report before the window closes.
void CTarnDialogKeyMapSettings::done(int result) {
    // The program may be ending (unplugged, the notification icon's menu): no message now.
    StopRecording(false);
    SkinnedDialog::done(result);
}

void CTarnDialogKeyMapSettings::OnCommand(int id, int itemIndex) {
    // A click while a name or delay is being edited only ends the edit, unless it leaves.
    if (rowEdit.kind != RowEdit::None) {
        CommitRowEdit();
        if (id != key_map::kOk && id != key_map::kCancel) return;
    }
    // A click stops a recording; only OK and Cancel go on to act, and never after a macro or
    // an emulation, whose recording needs the click that ends it.
    if (const RecordingKind kind = recorder.Kind();
        kind != RecordingKind::None && id != ButtonThatKeepsRecording()) {
        StopRecording(true);
        if (kind == RecordingKind::Macro || kind == RecordingKind::Emulation) return;
        if (id != key_map::kOk && id != key_map::kCancel) return;
    }
    RunCommand(id, itemIndex);
    // Runs after every command that got through, so the boxes match the choice.
    ShowRecordFields();
}

// The switch handles the fixed buttons, then the record buttons; after that, tabs, code items,
// rows, list buttons and record controls are tried in turn, and the first one that takes the id
// ends the search.
void CTarnDialogKeyMapSettings::RunCommand(int id, int itemIndex) {
    switch (id) {
        case key_map::kClear:
            ClearChoice(choice);
            SetSingleKeyMode(choice.singleKeyMode);
            ShowPage(choice.page);
            return;
        case key_map::kRestoreDefault:
            // A default that no page edits changes nothing at all.
            if (!RestoreDefaultChoice(model, *defaults, choice)) return;
            SetSingleKeyMode(choice.singleKeyMode);
            ShowPage(choice.page);
            return;
        case key_map::kOk:
            Ok();
            return;
        case key_map::kCancel:
        case key_map::kClose:
            done(kResultCancel);
            return;
        case key_map::kSingleKeyRadio:
            // Each radio flips the mode rather than forcing its own: clicking the single-key radio
            // while it is active switches to combination.
            SetSingleKeyMode(!ItemWithId(key_map::kSingleKeyRadio).active);
            return;
        case key_map::kComboRadio:
            SetSingleKeyMode(ItemWithId(key_map::kComboRadio).active);
            return;
        case key_map::kVirtualKeyboardSingleKey:
            // The virtual keyboard does not open while a recording runs.
            if (!recorder.Recording()) PickSingleKey();
            return;
        case key_map::kVirtualKeyboardCombo:
            if (!recorder.Recording()) PickCombination();
            return;
        default:
            if (ClickRecordButton(id)) return;
            break;
    }
    // The page is the id minus kFirstTab, plus one.
    if (id >= key_map::TabId(1) && id <= key_map::TabId(layout::kKeyMapPageCount)) {
        ShowPage(id - key_map::kFirstTab + 1);
    } else if (IsCodeItem(itemIndex)) {
        ClickCodeItem(itemIndex);
    } else if (!ClickRow(id) && !ClickListButton(id)) {
        ClickRecordControl(id);
    }
}

void CTarnDialogKeyMapSettings::OnDoubleClick(int, int) {
    // The first click of the pair has acted already; the second must not undo or repeat it.
}

void CTarnDialogKeyMapSettings::PrepareFrame() {
    SkinItem& name = ItemWithId(key_map::kSingleKeyName);
    // The key name is rewritten each frame for the current language only, so it follows the latest
    // pick.
    name.labels[Language()] = KeyText(model, choice.singleKey);
    // Written only on a change: rewriting the box would drop what the user selected in it.
    const QString keys = Joined(choice.RecordList(kKeyMapSingleKeyPage));
    if (comboBox != nullptr && comboBox->toPlainText() != keys) comboBox->setPlainText(keys);
    ShowListRows();
    ShowRecordFields();
    MarkChosenCodeItems();
}

HitArea CTarnDialogKeyMapSettings::HitTest(QPoint clientPos) {
    // The base hit test runs first, and the tip is updated from the item under the same point.
    const HitArea area = SkinnedDialog::HitTest(clientPos);
    UpdateTip(ItemAt(clientPos));
    return area;
}

void CTarnDialogKeyMapSettings::UpdateTip(int itemIndex) {
    if (IsCodeItem(itemIndex)) {
        const SkinItem& item = Items()[static_cast<std::size_t>(itemIndex)];
        // The mouse rows have captions of their own and no tip.
        if (layout::KeyMapPageOf(item.id) != kKeyMapMousePage && !item.active) {
            tipActive = true;
            tipText = item.Tip(Language());
        }
    }
    if (!tipActive) return;
    // A visible label that already shows this text is left alone; otherwise it hides and the delay
    // starts again.
    if (tipLabel->isVisible() && tipLabel->text() == tipText) return;
    tipLabel->hide();
    tipTimer.start(kTipDelayMs);
}

void CTarnDialogKeyMapSettings::ShowTip() {
    // Nothing shows for an unarmed or empty tip, or after the dialog has been hidden.
    if (!tipActive || tipText.isEmpty() || !isVisible()) return;
    tipLabel->setText(tipText);
    tipLabel->adjustSize();
    const int offset = Scaled(kTipOffset, UiScale());
    // The label goes below the pointer's screen position by the scaled offset: 20 at scale 1.5
    // gives 30 pixels.
    tipLabel->move(mapToGlobal(MousePos()) + QPoint(0, offset));
    tipLabel->show();
    tipLabel->raise();
}

void CTarnDialogKeyMapSettings::HideTip() {
    tipTimer.stop();
    // HideTip can run before the tip label exists.
    if (tipLabel != nullptr) tipLabel->hide();
}

void CTarnDialogKeyMapSettings::mousePressEvent(QMouseEvent* event) {
    HideTip();
    pressEndedEdit = false;
    // While recording, a press that PressReachesItems rejects is swallowed; the flag tells the
    // matching release that the press was spent.
    if (recorder.Recording()) {
        const int index = ItemAt(event->position().toPoint());
        const int id = index >= 0 ? Items()[static_cast<std::size_t>(index)].id : -1;
        if (!PressReachesItems(id, event->button())) {
            // The release stops the recording; this press neither clicks nor moves the window.
            pressEndedEdit = true;
            event->accept();
            return;
        }
    }
    if (rowEdit.kind != RowEdit::None) {
        // Any press ends the edit; only OK and Cancel go on to be clicked.
        const int index = ItemAt(event->position().toPoint());
        const int id = index >= 0 ? Items()[static_cast<std::size_t>(index)].id : -1;
        CommitRowEdit();
        const bool leaves =
            event->button() == Qt::LeftButton && (id == key_map::kOk || id == key_map::kCancel);
        if (!leaves) {
            pressEndedEdit = true;
            event->accept();
            return;
        }
    }
    SkinnedDialog::mousePressEvent(event);
}

void CTarnDialogKeyMapSettings::mouseReleaseEvent(QMouseEvent* event) {
    // Reading the flag also clears it, so it covers only the release that pairs with its press.
    const bool endedEdit = std::exchange(pressEndedEdit, false);
    // During a recording, any release other than the left button stops it and does nothing else.
    if (recorder.Recording() && event->button() != Qt::LeftButton) {
        StopRecording(true);
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        // A right release opens the record menu only if its press did not just end an edit.
        if (!endedEdit)
            OpenRecordMenu(event->position().toPoint(), event->globalPosition().toPoint());
        event->accept();
        return;
    }
    const bool wasRecording = recorder.Recording();
    SkinnedDialog::mouseReleaseEvent(event);
    // Any click stops a recording, also one that made no command (released off its item).
    if (wasRecording && recorder.Recording()) {
        const int index = ItemAt(event->position().toPoint());
        const int id = index >= 0 ? Items()[static_cast<std::size_t>(index)].id : -1;
        // A left release still stops a recording when no command stopped it, except over the
        // button that keeps it; after an ended edit, even that button stops it.
        if (endedEdit || id != ButtonThatKeepsRecording()) StopRecording(true);
    }
}

bool CTarnDialogKeyMapSettings::eventFilter(QObject* watched, QEvent* event) {
    // The recording check may consume the event, and then the row editor never sees it.
    if (StopsRecordingOnChild(watched, event)) return true;
    if (watched == rowEditor && event->type() == QEvent::FocusOut) CommitRowEdit();
    return SkinnedDialog::eventFilter(watched, event);
}

void CTarnDialogKeyMapSettings::leaveEvent(QEvent* event) {
    // Stopping the timer keeps a pending tip from showing after the pointer has left.
    HideTip();
    SkinnedDialog::leaveEvent(event);
}

void CTarnDialogKeyMapSettings::hideEvent(QHideEvent* event) {
    HideTip();
    // A hidden window gets no keys and no click to stop with.
    StopRecording(false);
    SkinnedDialog::hideEvent(event);
}

}  // namespace jq5m
