#include "shell/TarnDlg.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <cstdio>

#include "backlight/TarnDialogBkLightSettings.h"
#include "config/KeyboardConfig.h"
#include "config/Models.h"
#include "keymap/TarnDialogKeyMapSettings.h"
#include "layout/MainWindowLayout.h"
#include "layout/PicturePack.h"
#include "operations/ProgressDialog.h"
#include "operations/TarnDialogFirmwareUpdate.h"
#include "skin/ModalDialogs.h"
#include "skin/QtLanguage.h"
#include "skin/SharedResources.h"
#include "skin/SkinLayout.h"
#include "version/Version.h"

namespace jq5m {

namespace {

constexpr std::size_t kMainItemCount = 120;
constexpr int kClickGuardMs = 500;
// The header's four lines, a blank one and a key's three layers.
constexpr int kInfoBoxLines = 8;
constexpr const char* kProgramTitle = "JQ5M(NOVA)Ble";

namespace main_window = layout::main_window;

// Layer buttons, the layer each shows and the caption that names it.
struct LayerButton {
    int command;
    int layer;
    int caption;
};
constexpr LayerButton kLayerButtons[] = {{main_window::kNoFnLayer, 0, main_window::kNoFnCaption},
                                         {main_window::kLeftFnLayer, 2, main_window::kLeftFnCaption},
                                         {main_window::kRightFnLayer, 1, main_window::kRightFnCaption}};

const layout::MainWindowLayout& LayoutOf(const CKeyboardConfig& config) {
    return layout::MainWindowLayoutFor(config.deviceType);
}

SkinPictures PicturesOf(const CKeyboardConfig& config, const SharedResources& resources) {
    const layout::PictureIds ids = LayoutOf(config).dialog.pictures;
    return {resources.Picture(ids.background), resources.Picture(ids.hover), resources.Picture(ids.pressed)};
}

SkinItem* FindById(std::vector<SkinItem>& items, int id) {
    for (auto& item : items) {
        if (item.id == id) return &item;
    }
    return nullptr;
}

QString ModelText(int deviceType) {
    const std::string_view name = ModelName(deviceType);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

const TextPair& ProfileErrorText(ProfileLoadError error) {
    switch (error) {
        case ProfileLoadError::Unreadable: return texts::kProfileUnreadable;
        case ProfileLoadError::OtherModel: return texts::kProfileOtherModel;
        case ProfileLoadError::Damaged: return texts::kProfileDamaged;
        case ProfileLoadError::NotAProfile:
        case ProfileLoadError::None: break;
    }
    return texts::kProfileNotProfile;
}

}  // namespace

QString InfoHeader(const CKeyboardConfig& config, const std::vector<SkinItem>& items) {
    const QString model = ModelText(config.deviceType);
    const auto keyText = [&](int key) {
        if (key < 1 || key > kKeyCount) return QStringLiteral("     ");
        return KeyName(items, key, config.language) + ' ';
    };
    const QString most = keyText(config.mostPressedKey);
    const QString least = keyText(config.leastPressedKey);
    // Any language other than the two shows no header at all.
    const QString format = TrExact(texts::kInfoHeader, config.language);
    return format.isEmpty() ? format : format.arg(model, most, least, QString::fromLatin1(kProgramVersion));
}

CTarnDlg::CTarnDlg(CKeyboardConfig& configuration, const SharedResources& resources, QWidget* parent)
    : KeyboardPictureDialog(configuration, kMainItemCount, LayoutOf(configuration).commandCount,
                            ColourFromRgb(LayoutOf(configuration).dialog.colourKey),
                            PicturesOf(configuration, resources),
                            SkinContext{&configuration.scale, &configuration.language, &resources}, parent),
      model(configuration),
      shared(resources) {
    // Task bars and window lists name the keyboard model the window works on.
    setWindowTitle(ModelText(model.deviceType));
    clickGuardTimer.setSingleShot(true);
    connect(&clickGuardTimer, &QTimer::timeout, this, [this] { model.clickGuard = 0; });

    trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    findAccessRule = [] { return FindAccessRule(); };
    trayIcon = new QSystemTrayIcon(this);
    trayMenu = new QMenu(this);
    QAction* exitAction = trayMenu->addAction(QString());
    connect(trayMenu, &QMenu::aboutToShow, this, [this, exitAction] {
        // The entry exists in the two interface languages only.
        exitAction->setVisible(model.language == "zh-CN" || model.language == "en-US");
        exitAction->setText(Tr(texts::kTrayExit, model.language));
    });
    connect(exitAction, &QAction::triggered, this, [this] { End(Ending::TrayMenu); });
    trayIcon->setContextMenu(trayMenu);
    connect(trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) RestoreFromTray();
    });

    setWindowIcon(QIcon(QPixmap::fromImage(
        LoadPackedPicture(QStringLiteral(":/pictures/%1").arg(QLatin1String(layout::kIconPack)),
                          layout::kProgramIcon))));

    const layout::MainWindowLayout& table = LayoutOf(model);
    const std::span<const layout::Item> rows = table.dialog.items;
    // Command items first, the keys (already placed by the keyboard picture) after them, then
    // the captions.
    FillItemsFromLayout(Items(), 0, rows.first(table.commandCount));
    FillItemsFromLayout(Items(), table.commandCount + kKeyCount, rows.subspan(table.commandCount));

    const QScreen* screen = QGuiApplication::primaryScreen();
    model.scale = screen ? ComputeUiScale(screen->geometry().height()) : 1.0f;
    SetUpWindow();
    ScaleItemRects();
    ShowLayer(main_window::kNoFnLayer);

    trayIcon->setIcon(windowIcon());
    trayIcon->setToolTip(ModelText(model.deviceType).left(128));

    const float s = model.scale;
    const layout::Rect box = layout::kMainInfoBoxRect;
    infoBox = new QTextEdit(this);
    infoBox->setObjectName(QStringLiteral("infoBox"));
    infoBox->setReadOnly(true);
    infoBox->setAcceptRichText(false);
    infoBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    infoBox->setFrameShape(QFrame::NoFrame);
    infoBox->setGeometry(int(float(box.left) * s), int(float(box.top) * s),
                         int(float(box.right) * s) - int(float(box.left) * s),
                         int(float(box.bottom) * s) - int(float(box.top) * s));
    infoBox->setFont(shared.Font(ScaledFontIndex(13, s)));
    ApplyTextBoxLook(infoBox, shared.DarkBrush());
}

CTarnDlg::~CTarnDlg() {
    // Whatever ends the program, its icon leaves the notification area with it.
    if (trayIcon) trayIcon->hide();
}

bool CTarnDlg::Initialise() {
    tarn::DeviceResult ready = model.hwi.Open();
    if (ready) {
        char16_t version[64] = {};
        ready = model.hwi.QueryVersion(version);
    }
    if (!ready) {
        TellStartFailure(ready);
        return false;
    }
    ShowLayer(main_window::kNoFnLayer);
    model.ResetToDefaults();
    model.modified = 0;
    model.clickGuard = 0;
    return true;
}

QString CTarnDlg::HeaderText() const { return InfoHeader(model, Items()); }

QString CTarnDlg::InfoText() const {
    QString text = HeaderText();
    if (const int key = HoveredKey(); key > 0) text += KeyDetailsText(model, key);
    return text;
}

void CTarnDlg::PrepareFrame() {
    // While a worker reads or writes the model the picture keeps what it showed last; the window
    // repaints once the operation has ended.
    if (DeviceWorkersRunning()) return;
    KeyboardPictureDialog::PrepareFrame();
    ShowInfo();
}

void CTarnDlg::HoverChanged() {
    // The key details follow the pointer in the same paint as the key's look.
    if (!DeviceWorkersRunning()) ShowInfo();
}

void CTarnDlg::ShowInfo() {
    if (!infoBox) return;
    // The box keeps lines apart with "\n" alone.
    const QString text = InfoText().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (infoBox->toPlainText() != text) SetTextInLines(infoBox, text, kInfoBoxLines);
}

QString CTarnDlg::Caption() const {
    return model.deviceType == 2 || model.deviceType == 3 ? ModelText(model.deviceType)
                                                          : QString::fromLatin1(kProgramTitle);
}

PromptAnswer CTarnDlg::Tell(const TextPair& text, PromptIcon iconForModels2And3, PromptButtons buttons) {
    // Model 1's boxes carry the program title and no icon; the other models' their own name.
    const bool model1 = model.deviceType != 2 && model.deviceType != 3;
    return ThePrompts().Message(this, Caption(), Tr(text, model.language),
                                model1 ? PromptIcon::None : iconForModels2And3, buttons);
}

void CTarnDlg::TellStartFailure(const tarn::DeviceResult& failure) {
    // The library's reason for stderr: the node, what happened and the system's own words.
    const QString node = QString::fromStdString(model.hwi.DeviceNode());
    QString reason = QString::fromLatin1(failure.description());
    if (!node.isEmpty()) reason = node + QStringLiteral(": ") + reason;
    QString detail = QString::fromStdString(failure.detail);
    if (!node.isEmpty() && detail.startsWith(node + QStringLiteral(": ")))
        detail.remove(0, node.size() + 2);
    if (!detail.isEmpty()) reason += QStringLiteral(": ") + detail;

    if (failure.status == tarn::DeviceStatus::PermissionDenied) {
        // The user can mend this, so the message says how, in both languages: nobody has had a
        // chance to pick one yet.
        ending = Ending::KeyboardRefused;
        const AccessRule rule = findAccessRule ? findAccessRule() : FindAccessRule();
        const QString command = AccessRuleCommand(rule);
        const auto fill = [&](const char* language) {
            return rule.installed ? Tr(texts::kKeyboardRefusedRuleInstalled, language)
                                        .arg(node, rule.path, command)
                                  : Tr(texts::kKeyboardRefused, language).arg(node, command);
        };
        const QString english = fill("en-US");
        const QString chinese = fill("zh-CN");
        std::fprintf(stderr, "%s\n%s\n%s\n", qUtf8Printable(reason), qUtf8Printable(english),
                     qUtf8Printable(chinese));
        ThePrompts().Message(this, QString::fromLatin1(kProgramTitle),
                             chinese + QStringLiteral("\n\n") + english, PromptIcon::None,
                             PromptButtons::Ok);
        return;
    }
    // No keyboard, or it went away before it answered; otherwise it is there but another
    // program holds it or it does not answer.
    const bool missing = !model.hwi.IsOpen() || failure.status == tarn::DeviceStatus::Disconnected;
    ending = missing ? Ending::KeyboardMissing : Ending::KeyboardBusy;
    const TextPair& text = missing ? texts::kNotConnected : texts::kOccupied;
    std::fprintf(stderr, "%s (%s)\n", qUtf8Printable(Tr(text, "en-US")), qUtf8Printable(reason));
    TellWithTitle(text);
}

void CTarnDlg::TellWithTitle(const TextPair& text) {
    ThePrompts().Message(this, QString::fromLatin1(kProgramTitle), Tr(text, model.language), PromptIcon::None,
                         PromptButtons::Ok);
}

void CTarnDlg::OnCommand(int id, int itemIndex) {
    if (model.clickGuard) return;
    switch (id) {
        case main_window::kLanguage: SwitchLanguage(itemIndex); break;
        case main_window::kReadCounters: ReadCounters(); break;
        case main_window::kHelp: OpenHelp(); return;
        case main_window::kTray: MinimiseToTray(); return;
        case main_window::kExit:
            if (ConfirmExit()) End(Ending::Exit);
            return;
        case main_window::kSaveProfile: SaveProfileAs(); break;
        case main_window::kOpenProfile: OpenProfile(); break;
        case main_window::kRestoreDefaults: model.ResetToDefaults(); break;
        case main_window::kWriteKeys: RunKeyOperation(kOperationWriteKeys); break;
        case main_window::kReadAll: RunKeyOperation(kOperationReadKeys); break;
        case main_window::kLeftFnLayer:
        case main_window::kNoFnLayer:
        case main_window::kRightFnLayer:
            if (Items()[static_cast<std::size_t>(itemIndex)].active) return;
            ShowLayer(id);
            break;
        case main_window::kBacklight: EditLights(); break;
        case main_window::kFirmware: CTarnDialogFirmwareUpdate::Run(model, shared, this); break;
        default:
            if (id < kFirstKeyItemId || id >= kFirstKeyItemId + kKeyCount) return;
            EditKey(itemIndex);
            break;
    }
    update();
}

void CTarnDlg::EditKey(int itemIndex) {
    model.selectedKey = Items()[static_cast<std::size_t>(itemIndex)].keyNumber;
    CTarnDialogKeyMapSettings editor(model, shared, this);
    if (RunModal(editor) == CTarnDialogKeyMapSettings::kResultOk) model.modified = 1;
}

void CTarnDlg::EditLights() {
    // Only model 1's keys have colours of their own; the other models show no button for it.
    if (model.deviceType == 2 || model.deviceType == 3) return;
    CTarnDialogBkLightSettings editor(model, shared, this);
    RunModal(editor);
}

void CTarnDlg::DecorateItem(QPainter& painter, int index) {
    // The mode bars come from the model, which a running worker may be changing.
    if (!DeviceWorkersRunning()) KeyboardPictureDialog::DecorateItem(painter, index);
}

bool CTarnDlg::ActsWhileDeviceBusy(int itemIndex) const {
    // Minimising touches nothing a worker uses.
    return Items()[static_cast<std::size_t>(itemIndex)].id == main_window::kTray;
}

void CTarnDlg::Run() {
    while (ending == Ending::Running) {
        exec();
        // Hiding the window in the notification area ends its modal run; wait there until the
        // user brings it back or leaves through the icon's menu.
        if (ending != Ending::Running || !trayIcon->isVisible()) break;
        QEventLoop waiting;
        connect(this, &CTarnDlg::LeftTray, &waiting, &QEventLoop::quit);
        waiting.exec();
    }
}

void CTarnDlg::ShowLayer(int commandId) {
    for (const LayerButton& button : kLayerButtons) {
        const bool shown = button.command == commandId;
        if (shown) model.currentLayer = button.layer;
        if (SkinItem* item = FindById(Items(), button.command)) item->active = shown;
        if (SkinItem* caption = FindById(Items(), button.caption)) caption->active = shown;
    }
}

void CTarnDlg::SwitchLanguage(int itemIndex) {
    SkinItem& item = Items()[static_cast<std::size_t>(itemIndex)];
    item.active = !item.active;
    model.language = item.active ? "en-US" : "zh-CN";
    FollowLanguage(model.language);
}

std::optional<bool> CTarnDlg::RunDeviceOperation(int operation) {
    const OperationRun run = jq5m::RunDeviceOperation(model, shared, this, operation);
    if (!run.finished) return std::nullopt;
    lastOutcome = run.outcome;
    return run.succeeded;
}

void CTarnDlg::ReadCounters() {
    const std::optional<bool> result = RunDeviceOperation(kOperationReadCounters);
    if (result && !*result && ending == Ending::Running) {
        ThePrompts().Message(this, Caption(), FailedText(lastOutcome, model.language), PromptIcon::Exclamation,
                             PromptButtons::Ok);
    }
}

void CTarnDlg::RunKeyOperation(int operation) {
    const std::optional<bool> result = RunDeviceOperation(operation);
    // Cancelled: nothing to report. Ended meanwhile (the keyboard went away): already said.
    if (!result || ending != Ending::Running) return;
    if (!*result) {
        // The keyboard did not take or give everything: the changes still count as unwritten.
        ThePrompts().Message(this, Caption(), FailedText(lastOutcome, model.language), PromptIcon::Exclamation,
                             PromptButtons::Ok);
        return;
    }
    if (operation == kOperationWriteKeys) model.modified = 0;
    Tell(texts::kDone, PromptIcon::Exclamation, PromptButtons::Ok);
}

void CTarnDlg::OpenHelp() {
    const HelpOutcome outcome = jq5m::OpenHelp(helpFiles, model.language, desktop);
    if (!outcome.opened.isEmpty()) return;
    // Nothing appeared: say what was tried and what the user can do about it.
    const QString page = QDir::toNativeSeparators(HelpStartPage(helpFiles, model.language));
    ThePrompts().Message(
        this, Caption(),
        Tr(texts::kHelpNotOpened, model.language).arg(outcome.tried.join('\n'), page),
        PromptIcon::Exclamation, PromptButtons::Ok);
}

void CTarnDlg::MinimiseToTray() {
    // Where the desktop has no notification area the icon could never bring the window back.
    if (!trayAvailable || !trayAvailable()) {
        showMinimized();
        return;
    }
    trayIcon->show();
    hide();
}

void CTarnDlg::RestoreFromTray() {
    trayIcon->hide();
    showNormal();
    raise();
    activateWindow();
    emit LeftTray();
}

bool CTarnDlg::ConfirmExit() {
    if (model.modified && Tell(texts::kExitUnwritten, PromptIcon::Question, PromptButtons::YesNo) != PromptAnswer::Yes) {
        return false;
    }
    if (Tell(texts::kExitSave, PromptIcon::Question, PromptButtons::YesNo) == PromptAnswer::Yes) SaveProfileAs();
    return true;
}

void CTarnDlg::SaveProfileAs() {
    const QString file = ThePrompts().ChooseFile(this, ProfileFileRequest(true));
    if (file.isEmpty()) return;
    if (!model.SaveProfile(file.toStdU16String())) {
        ThePrompts().Message(this, Caption(), Tr(texts::kSaveFailed, model.language), PromptIcon::Critical,
                             PromptButtons::Ok);
    }
}

void CTarnDlg::OpenProfile() {
    const QString file = ThePrompts().ChooseFile(this, ProfileFileRequest(false));
    if (!file.isEmpty()) {
        const ProfileLoadError error = model.LoadProfile(file.toStdU16String());
        if (error != ProfileLoadError::None) {
            ThePrompts().Message(this, Caption(), Tr(ProfileErrorText(error), model.language), PromptIcon::Exclamation,
                                 PromptButtons::Ok);
        }
    }
    // The click that closed the file dialog may reach the window too; ignore clicks for a moment.
    model.clickGuard = 1;
    clickGuardTimer.start(kClickGuardMs);
}

void CTarnDlg::OnDevicesChanged() {
    if (ending != Ending::Running || model.hwi.DetectDevice()) return;
    // Decided before the message: more notices (one per interface of the keyboard) may arrive
    // while it is shown and must not say it again.
    ending = Ending::KeyboardUnplugged;
    TellWithTitle(texts::kUnplugged);
    End(Ending::KeyboardUnplugged);
}

void CTarnDlg::End(Ending how) {
    // The first reason stands: an unplugged keyboard during the exit questions is still one.
    if (ending == Ending::Running) ending = how;
    // Whatever is open over the window (the key editor, the virtual keyboard over it, a
    // progress window) closes as if cancelled, innermost first; each run returns on its own.
    CloseOpenModalDialogs();
    trayIcon->hide();
    emit LeftTray();
    if (ending == Ending::Exit) {
        accept();
    } else {
        reject();
    }
}

void CTarnDlg::keyPressEvent(QKeyEvent* event) {
    // Escape asks the exit questions like the exit button instead of quietly dropping changes.
    if (event->key() == Qt::Key_Escape) {
        Command(main_window::kExit);
        return;
    }
    KeyboardPictureDialog::keyPressEvent(event);
}

void CTarnDlg::closeEvent(QCloseEvent* event) {
    if (ending != Ending::Running) {
        event->accept();
        return;
    }
    // Closed by the desktop (a window-manager close): the same questions as the exit button.
    event->ignore();
    if (ConfirmExit()) End(Ending::Exit);
}

}  // namespace jq5m
