#pragma once

#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

#include "config/KeyCodes.h"
#include "keymap/KeyMapChoice.h"
#include "keymap/KeyRecorder.h"
#include "keymap/ListRowView.h"
#include "keymap/ScrollBarGeometry.h"
#include "skin/Prompts.h"
#include "skin/SkinnedDialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace jq5m {

class CKeyboardConfig;
class CSkinScrollBar;
class RecordingCapture;
class WindowRegistration;

// The key editor: what the key theConfig.selectedKey does on theConfig.currentLayer, chosen on
// seven pages (single key or combination, macro, emulation, multimedia, mouse, function,
// power). Everything is a copy until OK writes it back; any other way out writes nothing.
class CTarnDialogKeyMapSettings : public SkinnedDialog {
    Q_OBJECT

  public:
    // Results of the modal run.
    static constexpr int kResultOk = 1;
    static constexpr int kResultCancel = 2;

    // A tip shows once the mouse has rested this long.
    static constexpr int kTipDelayMs = 100;

    CTarnDialogKeyMapSettings(CKeyboardConfig& config, const SharedResources& resources,
                              QWidget* parent = nullptr);
    ~CTarnDialogKeyMapSettings() override;

    int Page() const { return choice.page; }
    const KeyMapChoice& Choice() const { return choice; }

    // Shows page 1..7 with its pictures and child controls.
    void ShowPage(int page);

    // The defaults Restore default shows; the model's own unless replaced.
    void UseDefaultCodes(const DefaultCodeTable& table) { defaults = &table; }

    // Whether a page 6 function is one the model lacks: it neither highlights nor selects.
    bool IsMissingFunction(int itemIndex) const;

    QLineEdit* NumberBox() const { return numberBox; }
    QLineEdit* IntervalBox() const { return intervalBox; }
    QLineEdit* RowEditor() const { return rowEditor; }
    QPlainTextEdit* ComboBox() const { return comboBox; }
    CSkinScrollBar* ListScrollBar() const { return listScrollBar; }
    CSkinScrollBar* RecordScrollBar() const { return recordScrollBar; }

    // The tooltip: once the mouse has been over an icon of page 4, 6 or 7 that is not chosen,
    // the tip holds its text until another page is shown, and shows after the mouse rests.
    bool TipActive() const { return tipActive; }
    QString TipText() const { return tipText; }
    QLabel* TipLabel() const { return tipLabel; }

    // Also arms the tooltip over the code pages' icons.
    HitArea HitTest(QPoint clientPos) override;

    // List rows keep the list's font size and lose what does not fit behind an ellipsis.
    CaptionLayout LayOutCaption(int index) const override;

    // Escape, the close button and closing the window cancel.
    void reject() override;
    // Every way out ends a running recording first, so the keyboard is never left captured.
    void done(int result) override;

    // What is being recorded; keys come from the keyboard capture as posted messages.
    RecordingKind Recording() const { return recorder.Kind(); }
    // The recorder's clock, for replaying key events at chosen times.
    void UseRecorderClock(KeyRecorder::Clock clock);

    // What the row editor (box 1003) edits while it is open.
    enum class RowEdit { None, Name, Delay };
    RowEdit CurrentRowEdit() const { return rowEdit.kind; }

    // The menu a right click on a macro record row opens, in the current language.
    std::vector<MenuEntry> RecordMenu() const;

  protected:
    void OnCommand(int id, int itemIndex) override;
    void OnDoubleClick(int id, int itemIndex) override;
    bool IsLive(int index) const override;
    bool ShowsPressed(int index) const override;
    bool ShowsHover(int index) const override;
    void PrepareFrame() override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void CreateChildControls();
    void PlaceChild(QWidget* control, int controlId, int page);
    void SetSingleKeyMode(bool single);
    bool IsCodeItem(int itemIndex) const;
    void ClickCodeItem(int itemIndex);
    void MarkChosenCodeItems();
    void PickSingleKey();
    void PickCombination();
    void Ok();
    void RunCommand(int id, int itemIndex);
    void UpdateTip(int itemIndex);
    void ShowTip();
    void HideTip();
    SkinItem& ItemWithId(int id);

    // The lists of pages 1..3 and the record lists (KeyMapListEditing.cpp).
    const ListRowView* RowViewOf(int page, int id) const;
    const ListRowView* WorkingRowView(int page) const;
    void ShowListRows();
    void ShowRecordFields(bool rewriteBoxes = false);
    void ShowScrollBars(int page);
    bool ClickRow(int id);
    void ClickWorkingRow(const ListRowView& view, int row);
    void ClickRecordRow(const ListRowView& view, int row);
    bool ClickListButton(int id);
    bool ClickRecordControl(int id);
    void NewEntry(int page);
    void DeleteEntry(int page);
    QString ProposedName(int page) const;
    void BeginRowEdit(RowEdit kind, int page, int index, int rowId, const QString& text);
    void CommitRowEdit();
    void OnListScrolled(ScrollNotification code, int thumbPosition);
    void OnRecordScrolled(ScrollNotification code, int thumbPosition);
    void OnNumberBoxEdited(const QString& text);
    void OnIntervalBoxEdited(const QString& text);
    void FinishRecordEdit(int page);
    void OpenRecordMenu(QPoint clientPos, QPoint globalPos);
    void RunMenuCommand(int command, int position);

    // Recording (KeyMapRecording.cpp).
    bool ClickRecordButton(int id);
    void StartRecording(int buttonId);
    // Stores what was recorded; `report` names the keys that were left out.
    void StopRecording(bool report);
    void ShowRecordingButton(int buttonId, bool recording);
    int ButtonThatKeepsRecording() const;
    bool PressReachesItems(int id, Qt::MouseButton button) const;
    bool StopsRecordingOnChild(QObject* watched, QEvent* event);
    void OnCapturedKey(std::uintptr_t wParam, std::intptr_t lParam);
    void ReportSkippedKeys(const std::vector<int>& keys);

    CKeyboardConfig& model;
    const DefaultCodeTable* defaults;
    KeyMapChoice choice;

    QLineEdit* numberBox = nullptr;             // 1001
    QLineEdit* intervalBox = nullptr;           // 1002
    QLineEdit* rowEditor = nullptr;             // 1003
    QPlainTextEdit* comboBox = nullptr;         // 1005
    CSkinScrollBar* listScrollBar = nullptr;    // 1006
    CSkinScrollBar* recordScrollBar = nullptr;  // 1007

    std::vector<ListRowView> rowViews;
    // The edit box 1003 holds: which list, and the absolute index of the item it was opened
    // on, so a commit lands there whatever has scrolled since.
    struct {
        RowEdit kind = RowEdit::None;
        int page = 0;
        int index = -1;
    } rowEdit;
    // The press that ended an edit is no click of its own.
    bool pressEndedEdit = false;

    KeyRecorder recorder;
    int recordingButton = 0;
    std::unique_ptr<WindowRegistration> registration;
    std::unique_ptr<RecordingCapture> capture;

    bool tipActive = false;
    QString tipText;
    QLabel* tipLabel = nullptr;
    QTimer tipTimer;
};

}  // namespace jq5m
