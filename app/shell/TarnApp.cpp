/*
 * Runs the program: sets up an emulated keyboard when asked, registers the picture bundle beside
 * the executable, loads the detected model's pictures and drives the main window until it ends,
 * then tears down in reverse order and maps how it ended to an exit code. A second path renders
 * every window, for each of the three models and both languages, into PNG files without opening
 * any device; it fills the shared configuration with sample content and puts back most of it
 * afterwards. Windows take their pictures from `resources`, so LoadPictures must succeed before
 * any window is built. The emulator joins the emulated bus before the model is detected.
 */
#include "shell/TarnApp.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QResource>
#include <QTimer>
#include <cstdio>

#include "backlight/TarnDialogBkLightMultiSelect.h"
#include "backlight/TarnDialogBkLightSettings.h"
#include "config/KeyboardConfig.h"
#include "config/Models.h"
#include "keymap/ScrollBarShots.h"
#include "keymap/TarnDialogKeyMapSettings.h"
#include "layout/KeyMapLayout.h"
#include "layout/PicturePack.h"
#include "layout/ScrollBarLayout.h"
#include "layout/VirtualKeyboardLayout.h"
#include "operations/DeviceWorker.h"
#include "operations/ProgressDialog.h"
#include "operations/TarnDialogFirmwareUpdate.h"
#include "shell/DeviceWatcher.h"
#include "shell/StateFileNotices.h"
#include "shell/TarnDlg.h"
#include "skin/Prompts.h"
#include "skin/QtLanguage.h"
#include "skin/WindowMessages.h"
#include "tarn/KeyboardEmulator.h"
#include "virtualkeyboard/TarnDialogVirtual.h"

namespace jq5m {

namespace {

constexpr const char* kBundleName = "JQ5M(NOVA)BleRES.rcc";
// The key under the pointer in the main window's screenshots: "Win", assigned on every layer.
constexpr int kShotKey = 74;
// The keys chosen in the multi-key window's screenshots: the arrow keys.
constexpr int kShotArrowKeys[] = {71, 82, 83, 84};

// The offscreen and minimal platforms have no screen a user could see, so message boxes are
// skipped there; any other platform name counts as having one.
bool HasScreenForMessages() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// --exit-after-first-paint: ends the main window's run once its first frame is out, so that a
// benchmark can time start-up from the outside.
class FirstPaintExit : public QObject {
  public:
    // Parented to the window, so the filter is deleted with the dialog and the bare `new` in Run
    // needs no owner of its own.
    explicit FirstPaintExit(QDialog& mainWindow) : QObject(&mainWindow), window(mainWindow) {
        window.installEventFilter(this);
    }

    // Removing itself on the first Paint queues exactly one exit; returning false lets that paint
    // reach the window as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window && event->type() == QEvent::Paint) {
            window.removeEventFilter(this);
            // Queued, so the children's paint and the flush to the screen come first.
            QTimer::singleShot(0, &window, [&shown = window] {
                std::puts("first paint");
                std::fflush(stdout);
                // accept() ends the dialog's exec() directly, without going through End.
                shown.accept();
            });
        }
        return false;
    }

  private:
    QDialog& window;
};

}  // namespace

// The same `argument` fills both texts; stderr gets English first, the message box Chinese first.
void ReportStartupFailure(const TextPair& text, const QString& argument) {
    const QString chinese = Tr(text, "zh-CN").arg(argument);
    const QString english = Tr(text, "en-US").arg(argument);
    std::fprintf(stderr, "%s\n%s\n", qUtf8Printable(english), qUtf8Printable(chinese));
    if (HasScreenForMessages()) {
        QMessageBox::critical(nullptr, QStringLiteral("JQ5M(NOVA)Ble"), chinese + QStringLiteral("\n\n") + english);
    }
}

// Resolved against the executable's folder, not the working directory.
QString CTarnApp::BundlePath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kBundleName));
}

// `bundleRegistered` keeps later calls, one per model while rendering screenshots, from
// registering the bundle again. On a missing or unregistrable bundle `problem` is the bundle path;
// on a missing picture it is "<missing id> (<bundle path>)".
bool CTarnApp::LoadPictures(int deviceType, QString& problem) {
    const QString bundle = BundlePath();
    if (!bundleRegistered) {
        if (!QFileInfo::exists(bundle) || !QResource::registerResource(bundle)) {
            problem = bundle;
            return false;
        }
        bundleRegistered = true;
    }
    // Released first, so the resources hold one model's pictures at a time.
    resources.ReleasePictures();
    const std::vector<int> ids = PictureIdsForModel(deviceType);
    const PictureLoadResult result = resources.LoadPictures(
        ids, QStringLiteral(":/pictures/%1").arg(QLatin1String(layout::kPicturesPack)));
    if (!result.ok) {
        problem = QStringLiteral("%1 (%2)").arg(result.missingId).arg(bundle);
        return false;
    }
    return true;
}

int CTarnApp::Run(const StartOptions& options) {
    std::shared_ptr<tarn::emulator::KeyboardEmulator> emulated;
    tarn::emulator::StateFileReport stateFile;
    // Zero means real keyboards only; without a state file given, each emulated model uses its own
    // default file.
    if (options.emulate) {
        const std::string state = options.emulateState.isEmpty()
                                      ? tarn::emulator::DefaultEmulatorStateFile(options.emulate)
                                      : options.emulateState.toStdString();
        emulated = std::make_shared<tarn::emulator::KeyboardEmulator>(options.emulate);
        stateFile = emulated->UseStateFile(state);
        emulated->SetLogging(false);  // the report log is for tests; a long session would grow it
        tarn::emulator::UseEmulatedBus()->AddKeyboard(emulated);
    }
    // Screenshot mode returns before model detection and the main window, so a state file problem
    // is only printed, in English, and never shown in a message.
    if (!options.screenshotFolder.isEmpty()) {
        if (!stateFile)
            std::fprintf(stderr, "%s\n", qUtf8Printable(StateFileText(stateFile, "en-US")));
        return RenderScreenshots(options.screenshotFolder);
    }

    theConfig.deviceType = theConfig.hwi.DetectDeviceType();
    QString problem;
    // Checked before LoadPictures so the failure message can tell a missing bundle from one that
    // exists but would not register or lacks a picture.
    const bool bundleThere = QFileInfo::exists(BundlePath());
    if (!LoadPictures(theConfig.deviceType, problem)) {
        if (!bundleThere) {
            ReportStartupFailure(texts::kBundleMissing, problem);
        } else {
            ReportStartupFailure(texts::kPictureUnloadable, problem);
        }
        return 1;
    }
    theConfig.BuildKeyNameTables();
    FollowLanguage(theConfig.language);
    InstallWindowMessagePoster();

    CTarnDlg::Ending ending = CTarnDlg::Ending::Exit;
    {
        CTarnDlg mainWindow(theConfig, resources);
        DeviceWatcher watcher;
        // Declared after the window, so it is destroyed before it, as its header requires; the
        // language is held by reference, so later language switches reach its messages.
        StateFileNotices stateFileNotices(&mainWindow, theConfig.language);
        if (emulated) {
            watcher.WatchEmulator(emulated);
            stateFileNotices.Watch(emulated);
            // Reports the state file's load result once at start; Tell says nothing for an ok
            // report.
            stateFileNotices.Tell(stateFile);
        }
        QObject::connect(&watcher, &DeviceWatcher::DevicesChanged, &mainWindow, &CTarnDlg::OnDevicesChanged);
        // Owned by the window through its QObject parent.
        if (options.exitAfterFirstPaint) new FirstPaintExit(mainWindow);
        // When Initialise fails it has already told the user and recorded why, so the window never
        // runs and EndedBy reports that reason.
        if (mainWindow.Initialise()) mainWindow.Run();
        ending = mainWindow.EndedBy();
    }
    // A worker whose dialog was cancelled may still be talking to the keyboard.
    WaitForDeviceWorkers();
    // Workers have finished, so nothing posts window messages any more.
    tarn::SetMessagePoster(nullptr);
    resources.ReleasePictures();
    QResource::unregisterResource(BundlePath());
    // A lost, refused, busy or unplugged keyboard exits with 1; every other ending, such as the
    // exit button or the tray menu, exits with 0.
    const bool keyboardLost = ending == CTarnDlg::Ending::KeyboardMissing ||
                              ending == CTarnDlg::Ending::KeyboardRefused ||
                              ending == CTarnDlg::Ending::KeyboardBusy ||
                              ending == CTarnDlg::Ending::KeyboardUnplugged;
    return keyboardLost ? 1 : 0;
}

namespace {

// One named list: its Chinese and English names and its record rows.
struct ShotEntry {
    const char* zh;
    const char* en;
    std::vector<const char16_t*> items;
};

// Named lists as a user keeps them, in the shots' language.
void FillShotList(CRecordList& named, const std::vector<ShotEntry>& entries, const char* language) {
    // Each entry becomes a child of `named`; `content` is the child Append just added, taking the
    // parent's SizeOfView.
    for (const ShotEntry& entry : entries) {
        // Any language other than "zh-CN" gets the English name.
        named.Append(QString::fromUtf8(std::string_view(language) == "zh-CN" ? entry.zh : entry.en).toStdU16String());
        CRecordList& content = named.children.back();
        content.SizeOfView = named.SizeOfView;
        for (const char16_t* item : entry.items) content.Append(item);
    }
}

void FillShotLists(CKeyboardConfig& config, const char* language) {
    FillShotList(config.predefinedCombos,
                 {{"复制", "Copy", {u"LCTRL", u"C"}},
                  {"粘贴", "Paste", {u"LCTRL", u"V"}},
                  {"任务管理器", "Task Manager", {u"LCTRL", u"LSHIFT", u"ESC"}},
                  {"全选", "Select all", {u"LCTRL", u"A"}}},
                 language);
    FillShotList(config.predefinedMacros,
                 {{"登录", "Log in", {u"TAB Down", u"<80 ms>", u"TAB UP", u"<120 ms>", u"ENTER Down", u"<60 ms>", u"ENTER UP"}},
                  {"点击并保存", "Click and save",
                   {u"Mouse Key Left", u"<0 ms>", u"Mouse Key Left", u"<250 ms>", u"LCTRL Down", u"<40 ms>", u"S Down",
                    u"<70 ms>", u"S UP", u"<30 ms>", u"LCTRL UP", u"<50 ms>", u"Mouse Wheel Dn", u"<0 ms>"}},
                  {"宏定义1", "New Macro 1", {u"A Down", u"<100 ms>", u"A UP"}}},
                 language);
    FillShotList(config.predefinedEmulations,
                 {{"连发", "Rapid fire", {u"A", u"S", u"D"}}, {"跳跃", "Jump", {u"SPACEBAR"}}}, language);
}

}  // namespace

// `kChosen` is indexed by page minus one, so it needs a row for every page up to kKeyMapPageCount.
// Model 1 gets every page, the other models only the function page; the loop stops at the first
// failed save. The three named lists are copied beforehand and restored at the end, while
// `selectedKey` and `currentLayer` are left as set here.
bool CTarnApp::SaveKeySettingsShots(QWidget& owner, int model, const char* language,
                                    const std::function<bool(QWidget&, const QString&)>& save) {
    namespace key_map = layout::key_map;
    // Each page with something chosen on it: page 1 a combination of its list, pages 2 and 3 an
    // entry of theirs with a record row highlighted.
    const QList<int> kChosen[] = {
        {key_map::kComboRadio, key_map::ListRowId(key_map::kFirstComboRow, 1)},
        {key_map::ListRowId(key_map::kFirstMacroRow, 1), key_map::ListRowId(key_map::kFirstMacroRecordRow, 3),
         key_map::kPlayTimesRadio},
        {key_map::ListRowId(key_map::kFirstEmulationRow, 0), key_map::ListRowId(key_map::kFirstEmulationRecordRow, 1)},
        {key_map::CodeItemId(4, 2)},
        {key_map::CodeItemId(5, 6)},
        {key_map::CodeItemId(6, 16)},
        {key_map::kSleep}};
    const CRecordList combos = theConfig.predefinedCombos;
    const CRecordList macros = theConfig.predefinedMacros;
    const CRecordList emulations = theConfig.predefinedEmulations;
    FillShotLists(theConfig, language);
    theConfig.selectedKey = 1;
    theConfig.currentLayer = 0;
    bool saved = true;
    {
        CTarnDialogKeyMapSettings editor(theConfig, resources, &owner);
        // `saved` ends the loop after a failed save; the lists are still restored below.
        for (int page = 1; page <= layout::kKeyMapPageCount && saved; ++page) {
            // Only the function page differs between the models.
            if (model != 1 && page != layout::kKeyMapFunctionPage) continue;
            editor.Command(key_map::TabId(page));
            for (const int item : kChosen[page - 1]) editor.Command(item);
            editor.RenderFrame();  // fills the boxes as a paint would
            const layout::DialogLayout& shown = layout::KeyMapLayoutFor(page, model);
            // Named "<page layout name>-<language>.png".
            saved = save(editor, QStringLiteral("%1-%2.png").arg(QLatin1String(shown.name)).arg(QLatin1String(language)));
        }
    }
    theConfig.predefinedCombos = combos;
    theConfig.predefinedMacros = macros;
    theConfig.predefinedEmulations = emulations;
    return saved;
}

// Key k gets hue (23·k) mod 360, so key 1 has hue 23 and key 16 has hue 8, and every eleventh key
// (11, 22, …) is black. Colours sit at indices 3k to 3k+2, so `light` must hold at least
// 3·kKeyCount+3 entries; the whole array is restored at the end.
bool CTarnApp::SaveBacklightShots(QWidget& owner, const char* language,
                                  const std::function<bool(QWidget&, const QString&)>& save) {
    // Colours that change along the keyboard, a few keys black, so every kind of frame shows.
    const auto saved = theConfig.light;
    for (int key = 1; key <= kKeyCount; ++key) {
        const QColor colour =
            key % 11 == 0 ? QColor(0, 0, 0) : QColor::fromHsv((key * 23) % 360, 255, 255);
        theConfig.light[static_cast<std::size_t>(3 * key)] = colour.red();
        theConfig.light[static_cast<std::size_t>(3 * key + 1)] = colour.green();
        theConfig.light[static_cast<std::size_t>(3 * key + 2)] = colour.blue();
    }
    CTarnDialogBkLightSettings backlight(theConfig, resources, &owner);
    bool written = save(backlight, QStringLiteral("backlight-%1.png").arg(language));

    // The multi-key window with the arrow keys chosen.
    theConfig.multiSelectLight = theConfig.light;
    CTarnDialogBkLightMultiSelect multiKey(theConfig, resources, &owner);
    for (const int key : kShotArrowKeys) multiKey.Command(KeyItemId(key));
    // After a failed backlight save the multi-key picture is not written, though its window is
    // still built.
    written = written && save(multiKey, QStringLiteral("multi-key-%1.png").arg(language));
    // The selection made by the Command calls is cleared, so later windows start with no key
    // chosen.
    theConfig.multiSelection.fill(0);
    theConfig.light = saved;
    return written;
}

// `mkpath` also succeeds for an existing folder. Each file written is printed on stdout; the first
// failure prints to stderr and returns 1 at once.
int CTarnApp::RenderScreenshots(const QString& folder) {
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create the folder %s\n", qUtf8Printable(folder));
        return 1;
    }
    // grab() renders the widget into a pixmap without it being shown.
    const auto save = [&](QWidget& window, const QString& name) {
        const QString file = QDir(folder).filePath(name);
        if (!window.grab().toImage().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(file));
            return false;
        }
        std::printf("%s\n", qUtf8Printable(file));
        return true;
    };
    theConfig.BuildKeyNameTables();
    for (int model = 1; model <= 3; ++model) {
        QString problem;
        // Called once per model; after the loop the resources hold model 3's pictures.
        if (!LoadPictures(model, problem)) {
            std::fprintf(stderr, "picture %s is missing\n", qUtf8Printable(problem));
            return 1;
        }
        theConfig.deviceType = model;
        for (const char* language : {"zh-CN", "en-US"}) {
            theConfig.language = language;
            FollowLanguage(theConfig.language);
            CTarnDlg window(theConfig, resources);
            theConfig.ResetToDefaults();
            // The pointer over a key, so the information box shows all its lines.
            const SkinItem& hovered =
                window.Items()[static_cast<std::size_t>(FindItemByKey(window.Items(), kShotKey))];
            // Hovering the centre of key `kShotKey`'s item makes the information box show that
            // key's details.
            window.HitTest(ToQRect(hovered.rect).center());
            window.RenderFrame();  // fills the information box as a paint would
            if (!save(window, QStringLiteral("main-window-model%1-%2.png").arg(model).arg(language))) return 1;
            if (!SaveKeySettingsShots(window, model, language, save)) return 1;
            // Only model 1 goes on to the progress, exit question, virtual keyboard, backlight and
            // firmware shots.
            if (model != 1) continue;
            // A key write about half-way; the dialog is never shown, so no worker starts.
            CTarnDialogProgress progress(theConfig, resources, &window);
            progress.operation = kOperationWriteKeys;
            progress.progress = 83;
            if (!save(progress, QStringLiteral("progress-%1.png").arg(language))) return 1;
            // Qt's own buttons follow the program's language. Model 1 asks without an icon.
            const std::string_view title = ModelName(model);
            const auto question = MakeMessageBox(&window, QString::fromLatin1(title.data(), qsizetype(title.size())),
                                                 Tr(texts::kExitUnwritten, language), PromptIcon::None,
                                                 PromptButtons::YesNo);
            // Hidden again right after the grab, before a failed save returns.
            question->show();
            const bool saved = save(*question, QStringLiteral("exit-question-%1.png").arg(language));
            question->hide();
            if (!saved) return 1;

            // The virtual keyboard with Y picked, and with Ctrl+Alt+Delete (device codes).
            constexpr int kY = 34;
            constexpr int kCtrlAltDelete[] = {67, 69, 84};
            // The single-mode window shows this pick; it and the combination picks are cleared
            // below, so the next language and later windows start with nothing picked.
            theConfig.pickedSingle = kY;
            using Mode = TarnDialogVirtual::Mode;
            TarnDialogVirtual single(theConfig, resources, Mode::Single, &window);
            single.RenderFrame();  // fills the text box as a paint would
            if (!save(single, QStringLiteral("virtual-keyboard-single-%1.png").arg(language)))
                return 1;
            TarnDialogVirtual combination(theConfig, resources, Mode::Combination, &window);
            // Each device code is chosen through its key's command, as clicks would.
            for (int code : kCtrlAltDelete) combination.Command(layout::VirtualKeyId(code));
            combination.RenderFrame();
            if (!save(combination,
                      QStringLiteral("virtual-keyboard-combination-%1.png").arg(language)))
                return 1;
            theConfig.pickedSingle = 0;
            theConfig.pickedCombo.fill(0);
            theConfig.pickedComboCount = 0;

            // Backlight shots belong here because only model 1 has per-key colours.
            if (!SaveBacklightShots(window, language, save)) return 1;
            // The firmware window half-way through a download; never shown, so nothing is read.
            CTarnDialogFirmwareUpdate firmware(theConfig, resources, &window);
            firmware.VersionBox()->setText(QStringLiteral("JQ5M(NOVA)Ble V2.16 2026-03-18"));
            // setText leaves the cursor at the end, which scrolls a long line; position 0 shows
            // its start.
            firmware.VersionBox()->setCursorPosition(0);
            firmware.PathBox()->setText(QStringLiteral("/home/user/JQ5M(NOVA)BLe_V2.17.bin"));
            firmware.progress = 60;
            if (!save(firmware, QStringLiteral("firmware-%1.png").arg(language))) return 1;
        }
    }
    // Every model loads the same scroll bar skin.
    const QImage* scrollSkin = resources.Picture(layout::kScrollSkinPicture);
    // Each shot is written at scales 1 and 2 as "scroll-bar-<name>-x<scale>.png".
    for (const int scale : {1, 2}) {
        for (const ScrollBarShot& shot : RenderScrollBarShots(*scrollSkin, static_cast<float>(scale))) {
            const QString file = QDir(folder).filePath(QStringLiteral("scroll-bar-%1-x%2.png").arg(shot.name).arg(scale));
            if (!shot.image.save(file)) {
                std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(file));
                return 1;
            }
            std::printf("%s\n", qUtf8Printable(file));
        }
    }
    // The configuration's language ends as "zh-CN", with Qt's texts following it.
    theConfig.language = "zh-CN";
    FollowLanguage(theConfig.language);
    return 0;
}

}  // namespace jq5m
