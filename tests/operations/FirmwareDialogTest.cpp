// The firmware update window, clicked with the mouse, downloading files from a temporary folder
// into an emulated keyboard whose report log shows what reached it and in what order.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "MouseScript.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrompts.h"
#include "config/KeyboardConfig.h"
#include "layout/FirmwareLayout.h"
#include "layout/ProgressLayout.h"
#include "operations/DeviceWorker.h"
#include "operations/FirmwareDownload.h"
#include "operations/ProgressDialog.h"
#include "operations/TarnDialogFirmwareUpdate.h"
#include "skin/WindowMessages.h"
#include "tarn/KeyboardEmulator.h"
#include "tarn/KeyboardLock.h"

using namespace jq5m;
using namespace std::chrono_literals;
using test_support::ScriptedDialogs;
using test_support::ScriptedPrompts;

namespace {

namespace firmware = layout::firmware;

// Three distinct colours, so each pixel of a rendered frame shows which picture drew it; the bar
// test expects kBar where the bar lies and kBackground around it.
const QColor kBackground{40, 40, 40};
const QColor kHover{0, 200, 0};
const QColor kBar{0, 0, 200};
// Third byte of a host report when that report carries a firmware record.
constexpr std::uint8_t kFirmwareCommand = 0x3A;
// Upper bound for every wait on a download, in milliseconds.
constexpr int kDownloadTimeoutMs = 30000;

// One colour over the whole dialog size, so any pixel of the picture reads as that colour.
QImage Solid(const layout::DialogLayout& dialog, QColor colour) {
    QImage image(dialog.width, dialog.height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

bool SameRgb(QRgb pixel, QColor colour) {
    // Only the red, green and blue bytes are compared; alpha is masked off on both sides.
    return (pixel & 0xFFFFFFu) == (colour.rgb() & 0xFFFFFFu);
}

// One Intel HEX data record of 16 bytes at `address`, with its checksum.
std::string DataRecord(unsigned address) {
    // Byte count 16, address high and low byte, and record type 0; address 0x20 gives 10 00 20 00.
    std::vector<unsigned> bytes = {16, (address >> 8) & 0xFF, address & 0xFF, 0};
    // Data bytes depend on the address, so no two records carry the same payload.
    for (unsigned i = 0; i < 16; ++i) bytes.push_back((address * 3 + i * 11) & 0xFF);
    unsigned sum = 0;
    for (unsigned b : bytes) sum += b;
    // Two's-complement checksum, so all bytes of the record sum to 0 mod 256: a running sum of
    // 0x1A3 gives 0x100 - 0xA3 = 0x5D. The final mask turns a low byte of 0 into 0 rather than
    // 0x100.
    bytes.push_back((0x100 - (sum & 0xFF)) & 0xFF);
    std::string line = ":";
    char pair[3];
    for (unsigned b : bytes) {
        // Two upper-case hex digits per byte; pair has room for the terminating null.
        std::snprintf(pair, sizeof pair, "%02X", b);
        line += pair;
    }
    // A colon and 21 bytes as 42 hex digits, 43 characters at every address.
    return line;
}

// `lines` lines: data records and the end record last.
QByteArray Firmware(int lines) {
    std::string text;
    // lines - 1 data records at addresses 0, 16, 32 and so on, each ended by CRLF. Firmware(3) is
    // two data records and the end record. With lines of 1 or less the loop adds nothing and only
    // the end record remains.
    for (int i = 0; i + 1 < lines; ++i) text += DataRecord(16u * static_cast<unsigned>(i)) + "\r\n";
    text += ":00000001FF\r\n";
    return QByteArray::fromStdString(text);
}

// The firmware records the host sent, and the commands of everything it sent, in order.
int FirmwareReportsSent(const tarn::emulator::KeyboardEmulator& keyboard) {
    int sent = 0;
    // Only reports whose command byte is the firmware command are counted; other operations'
    // reports are ignored.
    for (const auto& report : keyboard.HostReports()) sent += report[2] == kFirmwareCommand ? 1 : 0;
    return sent;
}

QPoint CentreOf(const SkinnedDialog& dialog, int id) {
    for (const SkinItem& item : dialog.Items())
        if (item.id == id && !item.isText) return ToQRect(item.rect).center();
    // An id with no such item gives (-1, -1), a point outside the window.
    return {-1, -1};
}

void ClickItem(SkinnedDialog& dialog, int id) {
    // Plays one scripted mouse click at the item's centre.
    test_support::Play(&dialog, test_support::ClickAt(CentreOf(dialog, id)));
}

// Sets up an emulated keyboard of the given model, a default configuration, solid-colour pictures
// for the firmware and progress layouts, and short worker waits. Its destructor undoes these in
// order.
struct Rig {
    explicit Rig(int model = 1) {
        keyboard = tarn::emulator::UseEmulatedKeyboard(model);
        config = std::make_unique<CKeyboardConfig>();
        config->deviceType = model;
        config->BuildKeyNameTables();
        config->ResetToDefaults();
        // Scale 1 keeps layout coordinates equal to frame pixels, which the pixel checks of
        // downloadFillsTheBar rely on.
        config->scale = 1.0f;
        config->language = "en-US";
        // The test bodies check this result with QVERIFY(rig.opened) where they need it.
        opened = config->hwi.__createDev();
        const auto& ids = layout::kFirmwareLayout.pictures;
        resources.SetPicture(ids.background, Solid(layout::kFirmwareLayout, kBackground));
        resources.SetPicture(ids.hover, Solid(layout::kFirmwareLayout, kHover));
        resources.SetPicture(ids.pressed, Solid(layout::kFirmwareLayout, kBar));
        const auto& progress = layout::kProgressLayout;
        for (int id :
             {progress.pictures.background, progress.pictures.hover, progress.pictures.pressed})
            resources.SetPicture(id, Solid(progress, kBackground));
        InstallWindowMessagePoster();
        // Short waits keep each test quick; anotherProgramHoldingTheKeyboard replaces them with a
        // longer list.
        SetStandardWorkerWaits({10ms, 10ms});
    }
    ~Rig() {
        // The window goes first, then every device worker is waited for. Posted events are flushed
        // while the poster is still installed, so no worker message arrives after the emulator is
        // swapped back for real keyboards.
        dialog.reset();
        WaitForDeviceWorkers();
        QCoreApplication::sendPostedEvents();
        tarn::SetMessagePoster(nullptr);
        tarn::emulator::UseRealKeyboards();
    }

    CTarnDialogFirmwareUpdate& Open() {
        dialog = std::make_unique<CTarnDialogFirmwareUpdate>(*config, resources);
        dialog->show();
        return *dialog;
    }

    // Returns an empty string when the file cannot be opened or fewer bytes than the text were
    // written; callers verify the path is non-empty.
    QString Write(const QString& name, const QByteArray& text) {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(text) != text.size())
            return {};
        return path;
    }

    // Queues the path the scripted file prompt will return, then clicks Open File so the window
    // asks for it.
    void Choose(const QString& path) {
        prompts.files.push_back(path);
        ClickItem(*dialog, firmware::kOpenFile);
    }

    // Update, then wait until the window has heard how the download ended.
    bool UpdateAndWait() {
        ClickItem(*dialog, firmware::kUpdate);
        // qWaitFor runs the event loop, so the worker's end message can reach the window; it
        // returns false if the download is still running after the timeout.
        return QTest::qWaitFor([&] { return !dialog->Downloading(); }, kDownloadTimeoutMs);
    }

    // Members are destroyed in reverse order, so prompts and the temporary folder outlive the
    // window and its configuration.
    ScriptedPrompts prompts;
    QTemporaryDir folder;
    std::shared_ptr<tarn::emulator::KeyboardEmulator> keyboard;
    std::unique_ptr<CKeyboardConfig> config;
    SharedResources resources;
    std::unique_ptr<CTarnDialogFirmwareUpdate> dialog;
    bool opened = false;
};

// The exact success text in English, used by every test that expects a finished download.
const QString kDownloaded = QStringLiteral(
    "The Firmware is downloaded successfully.\nPlease keep the USB plug in until three indicator "
    "lights flash simultaneously.\nThen firmware updated completely,pleased unplug the USB and "
    "plug in.");

}  // namespace

class FirmwareDialogTest : public QObject {
    Q_OBJECT
  private slots:
    // A file is accepted only when its name begins with the model's prefix, case and all; a
    // refused one leaves the accepted file, which Update still sends.
    void choosingAFile_data() {
        // Each row gives a model, a language, the name of the second file chosen, and the message
        // expected, empty when that file is accepted.
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");  // empty: accepted
        // The name begins with "JQ5M(S)", but model 3's prefix is "JQ5M(S)_", so "JQ5M(S)BLe_"
        // does not match it.
        QTest::newRow("model 3, a type 2 file")
            << 3 << "en-US"
            << "JQ5M(S)BLe_V1.bin"
            << "The firmware does not match,please select JQ5M(S)";
        // Only "Ble" versus "BLe" differs, so the prefix match is case-sensitive.
        QTest::newRow("model 1, other letter case")
            << 1 << "en-US"
            << "JQ5M(NOVA)Ble_V2.bin"
            << "The firmware does not match,please select JQ5M(NOVA)BLe";
        QTest::newRow("model 1, small letters")
            << 1 << "en-US"
            << "jq5m(nova)ble_v2.bin"
            << "The firmware does not match,please select JQ5M(NOVA)BLe";
        // The prefix appears in the name but not at its start, and the name is refused.
        QTest::newRow("model 2, the prefix not first")
            << 2 << "en-US"
            << "new JQ5M(S)BLe_V2.bin"
            << "The firmware does not match,please select JQ5M(S)BLe";
        QTest::newRow("model 2, Chinese") << 2 << "zh-CN"
                                          << "JQ5M(S)_V2.bin"
                                          << "固件不匹配，请选择JQ5M(S)BLe";
        // Nothing after the prefix but ".bin" is still accepted.
        QTest::newRow("a name that is the prefix") << 1 << "en-US"
                                                   << "JQ5M(NOVA)BLe_.bin"
                                                   << "";
        QTest::newRow("model 3, its own file") << 3 << "en-US"
                                               << "JQ5M(S)_V9.bin"
                                               << "";
        QTest::newRow("model 2, its own file") << 2 << "zh-CN"
                                               << "JQ5M(S)BLe_V9.bin"
                                               << "";
    }
    void choosingAFile() {
        QFETCH(int, model);
        QFETCH(QString, language);
        QFETCH(QString, name);
        QFETCH(QString, message);
        Rig rig(model);
        QVERIFY(rig.opened);
        rig.config->language = language.toStdString();
        CTarnDialogFirmwareUpdate& dialog = rig.Open();
        // The same prefixes the rows are built on, used for the file that is always accepted.
        const QString prefix = model == 2   ? "JQ5M(S)BLe_"
                               : model == 3 ? "JQ5M(S)_"
                                            : "JQ5M(NOVA)BLe_";
        // The accepted file has three lines and the candidate five, so the number of records the
        // keyboard receives shows which file Update sent.
        const QString accepted = rig.Write(prefix + "old.bin", Firmware(3));
        const QString candidate = rig.Write(name, Firmware(5));
        QVERIFY(!accepted.isEmpty() && !candidate.isEmpty());
        rig.Choose(accepted);
        QCOMPARE(dialog.PathBox()->text(), QDir::toNativeSeparators(accepted));
        // The file prompt asks for the "bin" suffix and a single filter.
        QCOMPARE(rig.prompts.requests.back().defaultSuffix, QStringLiteral("bin"));
        QCOMPARE(rig.prompts.requests.back().filters, QStringList{"bin(*.bin)"});

        rig.Choose(candidate);
        const bool refused = !message.isEmpty();
        if (refused) {
            QCOMPARE(rig.prompts.Texts(), QStringList{message});
            QCOMPARE(rig.prompts.shown[0].icon, PromptIcon::Exclamation);
            // The caption is the model's prefix without its trailing underscore.
            const QString caption = model == 2   ? "JQ5M(S)BLe"
                                    : model == 3 ? "JQ5M(S)"
                                                 : "JQ5M(NOVA)BLe";
            QCOMPARE(rig.prompts.shown[0].caption, caption);
        } else {
            QVERIFY(rig.prompts.shown.empty());
        }
        const QString kept = refused ? accepted : candidate;
        QCOMPARE(dialog.PathBox()->text(), QDir::toNativeSeparators(kept));
        QCOMPARE(dialog.FilePath(), kept);

        rig.prompts.shown.clear();
        QVERIFY(rig.UpdateAndWait());
        // Firmware(n) is n records including the end record, and every one reaches the keyboard,
        // so this gives 3 for the kept file and 5 for the candidate.
        QCOMPARE(int(rig.keyboard->FirmwareRecords().size()), refused ? 3 : 5);
        QVERIFY(rig.keyboard->FirmwareComplete());
    }

    // Update with no file accepted says so in the language shown and sends nothing.
    void updateWithoutAFile_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("en-US") << "en-US"
                               << "The firmware does not match";
        QTest::newRow("zh-CN") << "zh-CN"
                               << "固件不匹配";
    }
    void updateWithoutAFile() {
        QFETCH(QString, language);
        QFETCH(QString, message);
        // Model 3 refuses the type 2 file below, so no file is ever accepted.
        Rig rig(3);
        rig.config->language = language.toStdString();
        CTarnDialogFirmwareUpdate& dialog = rig.Open();
        // A refused choice accepts nothing either.
        rig.Choose(rig.Write("JQ5M(S)BLe_V1.bin", Firmware(3)));
        rig.prompts.shown.clear();
        // The refusal is already shown when the click returns, before any download could start.
        ClickItem(dialog, firmware::kUpdate);
        QCOMPARE(rig.prompts.Texts(), QStringList{message});
        QCOMPARE(rig.prompts.shown[0].caption, QStringLiteral("JQ5M(S)"));
        QCOMPARE(rig.prompts.shown[0].icon, PromptIcon::Exclamation);
        QVERIFY(!dialog.Downloading());
        // The log holds no report of any kind, so not even a first command was sent.
        QVERIFY(rig.keyboard->HostReports().empty());
    }

    // 300 lines: the bar ends full, 290 pixels wide, and the keyboard has every record.
    void downloadFillsTheBar_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("en-US") << "en-US" << kDownloaded;
        QTest::newRow("zh-CN") << "zh-CN"
                               << QStringLiteral(
                                      "固件下载完成。\n请勿插拔USB直至三个状态指示灯同时闪烁则"
                                      "固件更新完成，请拔下USB重新上电。");
        // For a language without a translation the success message is not shown at all.
        QTest::newRow("another language") << "fr-FR" << QString();
    }
    void downloadFillsTheBar() {
        QFETCH(QString, language);
        QFETCH(QString, message);
        Rig rig;
        rig.config->language = language.toStdString();
        CTarnDialogFirmwareUpdate& dialog = rig.Open();
        rig.Choose(rig.Write("JQ5M(NOVA)BLe_V3.bin", Firmware(300)));
        QVERIFY(dialog.Ready());
        QVERIFY(rig.UpdateAndWait());
        QCOMPARE(rig.prompts.Texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(dialog.progress, 100);
        // The full bar spans x = 40 to 329, which is 290 pixels; the neighbours 39 and 330 must
        // stay background.
        QCOMPARE(dialog.BarWidth(), 290);
        QVERIFY(dialog.Ready());
        QCOMPARE(int(rig.keyboard->FirmwareRecords().size()), 300);
        QVERIFY(rig.keyboard->FirmwareComplete());
        const QImage frame = dialog.RenderFrame();
        // Rows 150 and 171 lie inside the bar and row 172 below it, so the bar's height is checked
        // at both edges.
        for (const int y : {150, 171}) {
            QVERIFY(SameRgb(frame.pixel(40, y), kBar));
            QVERIFY(SameRgb(frame.pixel(329, y), kBar));
            QVERIFY(SameRgb(frame.pixel(330, y), kBackground));
            QVERIFY(SameRgb(frame.pixel(39, y), kBackground));
        }
        QVERIFY(SameRgb(frame.pixel(100, 172), kBackground));
    }

    // However Update is pressed, and whatever is chosen meanwhile, one download runs at a time.
    void onlyOneDownloadRuns() {
        Rig rig;
        // A 1 ms delay per report keeps a 300-record download running while the clicks below land.
        rig.keyboard->SetLatency(1ms);
        CTarnDialogFirmwareUpdate& dialog = rig.Open();
        const QString file = rig.Write("JQ5M(NOVA)BLe_V4.bin", Firmware(300));
        rig.Choose(file);
        ClickItem(dialog, firmware::kUpdate);
        QVERIFY(dialog.Downloading());
        QVERIFY(!dialog.Ready());
        // A second click, a double-click, choosing the file again and a third click all come while
        // the first download runs.
        ClickItem(dialog, firmware::kUpdate);
        test_support::Play(&dialog,
                           test_support::DoubleClickAt(CentreOf(dialog, firmware::kUpdate)));
        rig.Choose(file);
        // Choosing a file during a download does not make Update ready.
        QVERIFY(!dialog.Ready());
        ClickItem(dialog, firmware::kUpdate);
        // Nor does another window start one while it runs.
        CTarnDialogFirmwareUpdate other(*rig.config, rig.resources);
        other.show();
        rig.prompts.files.push_back(file);
        ClickItem(other, firmware::kOpenFile);
        ClickItem(other, firmware::kUpdate);
        QVERIFY(!other.Downloading());

        QVERIFY(QTest::qWaitFor([&] { return !dialog.Downloading(); }, kDownloadTimeoutMs));
        // Waiting for every worker first means any second download would already appear in the
        // log.
        WaitForDeviceWorkers();
        // Exactly 300 firmware reports means one run of the 300-line file.
        QCOMPARE(FirmwareReportsSent(*rig.keyboard), 300);
        QCOMPARE(rig.prompts.Texts(), QStringList{kDownloaded});
        QVERIFY(dialog.Ready());
    }

    // A file that cannot be opened leaves Update dead until a file is chosen again.
    void unreadableFileMakesUpdateDead() {
        Rig rig;
        CTarnDialogFirmwareUpdate& dialog = rig.Open();
        const QString file = rig.Write("JQ5M(NOVA)BLe_V5.bin", Firmware(10));
        rig.Choose(file);
        // The accepted path no longer exists by the time Update reads it.
        QVERIFY(QFile::remove(file));
        QVERIFY(rig.UpdateAndWait());
        QCOMPARE(rig.prompts.Texts(), QStringList{"Can't open firmware file"});
        QVERIFY(!dialog.Ready());
        // The file is back under the same path, but Update stays dead because it was not chosen
        // again.
        QVERIFY(rig.Write("JQ5M(NOVA)BLe_V5.bin", Firmware(10)) == file);
        ClickItem(dialog, firmware::kUpdate);
        QVERIFY(!dialog.Downloading());
        // Gives the event loop time to show any message a late download would cause; none may
        // appear.
        QTest::qWait(50);
        QCOMPARE(rig.prompts.shown.size(), std::size_t(1));
        QVERIFY(rig.keyboard->HostReports().empty());

        rig.Choose(file);
        QVERIFY(dialog.Ready());
        QVERIFY(rig.UpdateAndWait());
        // The open failure and the success are the only two messages, in that order.
        QCOMPARE(rig.prompts.Texts(), (QStringList{"Can't open firmware file", kDownloaded}));
        QCOMPARE(int(rig.keyboard->FirmwareRecords().size()), 10);
    }

    // A bad text sends nothing and names its line; a keyboard failing midway names the records
    // it took. Either way the user may try again.
    void failedDownloadsSayWhy_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("trouble");  // 0 none, 1 writes refused after 40, 2 unplugged
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("sent");
        QByteArray badThird = Firmware(20);
        // Each line is DataRecord's 43 characters plus CRLF, so the third line starts at 2 * 45 =
        // 90, and index 95 is an address digit of that line, replaced by 'G', which is not a hex
        // digit.
        badThird[2 * (int(DataRecord(0).size()) + 2) + 5] = 'G';
        QTest::newRow("bad third line")
            << badThird << 0 << "en-US"
            << "Firmware download failed.\n\nLine 3 of the firmware file is not a valid record "
               "(character that is not a hex digit). Nothing was sent; the keyboard is unchanged."
            << 0;
        QTest::newRow("bad third line, Chinese")
            << badThird << 0 << "zh-CN"
            << "固件下载失败!\n\n固件文件第 3 行不是有效的记录（character that is not a hex "
               "digit）。"
               "没有向键盘发送任何内容，键盘保持原样。"
            << 0;
        // An empty file fails as holding no records, and nothing is sent.
        QTest::newRow("empty file")
            << QByteArray() << 0 << "en-US"
            << "Firmware download failed.\n\nThe firmware file holds no records. Nothing was sent; "
               "the keyboard is unchanged."
            << 0;
        // Writes succeed for 40 records and then fail, so the message counts 40.
        QTest::newRow("refused after 40 records")
            << Firmware(100) << 1 << "en-US"
            << "Firmware download failed.\n\nThe download broke off after 40 records. The keyboard "
               "may hold an incomplete firmware and need the download again: keep it connected and "
               "click Update again.\nThe system refused to talk to the keyboard."
            << 40;
        QTest::newRow("unplugged before the first")
            << Firmware(100) << 2 << "en-US"
            << "Firmware download failed.\n\nThe keyboard took no record; it is unchanged.\nThe "
               "keyboard was unplugged during the transfer."
            << 0;
    }
    void failedDownloadsSayWhy() {
        QFETCH(QByteArray, text);
        QFETCH(int, trouble);
        QFETCH(QString, language);
        QFETCH(QString, message);
        QFETCH(int, sent);
        Rig rig;
        rig.config->language = language.toStdString();
        CTarnDialogFirmwareUpdate& dialog = rig.Open();
        rig.Choose(rig.Write("JQ5M(NOVA)BLe_V6.bin", text));
        // Trouble is set after the file is chosen, so only the download meets it.
        if (trouble == 1) rig.keyboard->FailWritesAfter(40);
        if (trouble == 2) rig.keyboard->Unplug();
        QVERIFY(rig.UpdateAndWait());
        QCOMPARE(rig.prompts.Texts(), QStringList{message});
        // Download failures show no icon; refused choices show the exclamation icon.
        QCOMPARE(rig.prompts.shown[0].icon, PromptIcon::None);
        QCOMPARE(FirmwareReportsSent(*rig.keyboard), sent);
        QVERIFY(!rig.keyboard->FirmwareComplete());
        // After any failure Update is ready again, so the user can retry without choosing anew.
        QVERIFY(dialog.Ready());
    }

    // What is not a regular file of at most 16 MiB is refused with a message, never read: when
    // chosen, and when the accepted file has become one by the time of the download.
    void filesRefusedUnread_data() {
        QTest::addColumn<int>("what");  // 0 a folder, 1 a file one byte too large
        QTest::addColumn<bool>("atUpdate");
        QTest::newRow("a folder, chosen") << 0 << false;
        QTest::newRow("too large, chosen") << 1 << false;
        QTest::newRow("a folder by the download") << 0 << true;
        QTest::newRow("too large by the download") << 1 << true;
    }
    void filesRefusedUnread() {
        QFETCH(int, what);
        QFETCH(bool, atUpdate);
        Rig rig;
        CTarnDialogFirmwareUpdate& dialog = rig.Open();
        const QString accepted = rig.Write("JQ5M(NOVA)BLe_V7.bin", Firmware(3));
        rig.Choose(accepted);
        // At update time the accepted file itself is replaced; when choosing, a new name is used
        // and the accepted file stays.
        const QString target = atUpdate ? accepted : rig.folder.filePath("JQ5M(NOVA)BLe_V8.bin");
        // The accepted file is removed so a folder or an oversized file can take its path.
        if (atUpdate) QVERIFY(QFile::remove(target));
        if (what == 0) {
            QVERIFY(QDir().mkdir(target));
        } else {
            // A valid beginning, so only the size can refuse it.
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(Firmware(3)) > 0);
            // Resizing pads with zero bytes to one byte past the limit; the start is still valid
            // firmware text.
            QVERIFY(file.resize(qint64(kMaxFirmwareBytes) + 1));
        }
        const QString shown = QDir::toNativeSeparators(target);
        const QString message =
            what == 0
                ? QStringLiteral("\"%1\" is not a regular file, so it cannot be a firmware file.")
                      .arg(shown)
                : QStringLiteral(
                      "\"%1\" is larger than 16 MiB, so it cannot be a firmware file; it was not "
                      "read.")
                      .arg(shown);
        if (atUpdate) {
            QVERIFY(rig.UpdateAndWait());
            QCOMPARE(rig.prompts.Texts(), QStringList{message});
            // Refused at download time, Update stays dead until a file is chosen again.
            QVERIFY(!dialog.Ready());
        } else {
            rig.Choose(target);
            QCOMPARE(rig.prompts.Texts(), QStringList{message});
            QCOMPARE(rig.prompts.shown[0].icon, PromptIcon::Exclamation);
            // A refused choice keeps the earlier file as the path and in the box.
            QCOMPARE(dialog.FilePath(), accepted);
            QCOMPARE(dialog.PathBox()->text(), QDir::toNativeSeparators(accepted));
        }
        // In all four cases nothing reaches the keyboard.
        QVERIFY(rig.keyboard->HostReports().empty());
    }

    // A file of exactly the limit is read; the zero bytes that pad it end its text.
    void aFileOfTheLimitIsRead() {
        Rig rig;
        CTarnDialogFirmwareUpdate& dialog = rig.Open();
        const QString file = rig.Write("JQ5M(NOVA)BLe_V9.bin", Firmware(2));
        // Padding the two-record file with zeros to exactly kMaxFirmwareBytes; the read stops at
        // the zeros and still finds both records.
        QVERIFY(QFile::resize(file, qint64(kMaxFirmwareBytes)));
        rig.Choose(file);
        QCOMPARE(dialog.FilePath(), file);
        QVERIFY(rig.UpdateAndWait());
        QCOMPARE(rig.prompts.Texts(), QStringList{kDownloaded});
        QCOMPARE(int(rig.keyboard->FirmwareRecords().size()), 2);
    }

    // Closing the window does not stop its download, and whatever comes next waits for it: the
    // log shows every firmware record before the next operation's first report.
    void laterOperationsWaitForAClosedDownload_data() {
        // The operation that follows, or 0 to read the version through a new window.
        QTest::addColumn<int>("next");  // a device operation, or 0 for the version
        QTest::newRow("key write") << int(kOperationWriteKeys);
        QTest::newRow("light read") << int(kOperationReadLights);
        QTest::newRow("counter read") << int(kOperationReadCounters);
        QTest::newRow("version") << 0;
    }
    void laterOperationsWaitForAClosedDownload() {
        QFETCH(int, next);
        Rig rig;
        rig.keyboard->SetLatency(1ms);
        CTarnDialogFirmwareUpdate& dialog = rig.Open();
        rig.Choose(rig.Write("JQ5M(NOVA)BLe_V10.bin", Firmware(200)));
        // Clearing the log leaves only this download's reports and the next operation's.
        rig.keyboard->ClearLog();
        ClickItem(dialog, firmware::kUpdate);
        // Cancel right after Update: the window closes with the cancel result while the download
        // keeps running.
        ClickItem(dialog, firmware::kCancel);
        QCOMPARE(dialog.result(), CTarnDialogFirmwareUpdate::kResultCancel);
        QVERIFY(!dialog.isVisible());
        QVERIFY(FirmwareDownloadRunning());

        if (next == 0) {
            CTarnDialogFirmwareUpdate again(*rig.config, rig.resources);
            again.GetVersion();
            QCOMPARE(again.VersionBox()->text(),
                     QString::fromStdString(rig.keyboard->VersionText()));
        } else {
            // A device operation started with no parent window while the download may still be
            // running.
            const OperationRun run = RunDeviceOperation(*rig.config, rig.resources, nullptr, next);
            QVERIFY(run.succeeded);
        }
        WaitForDeviceWorkers();
        // Delivers any message the finished download posted, so a prompt meant for the closed
        // window would show up below.
        QCoreApplication::processEvents();
        QVERIFY(rig.keyboard->FirmwareComplete());
        const auto reports = rig.keyboard->HostReports();
        int firmwareSeen = 0;
        bool otherSeen = false;
        // Once any other report has been seen, a firmware record after it fails the test; all 200
        // must come first.
        for (const auto& report : reports) {
            if (report[2] == kFirmwareCommand) {
                QVERIFY2(!otherSeen, "a firmware record after the next operation had begun");
                ++firmwareSeen;
            } else {
                otherSeen = true;
            }
        }
        QCOMPARE(firmwareSeen, 200);
        QVERIFY(otherSeen);
        // The closed window heard nothing more.
        QVERIFY(rig.prompts.shown.empty());
    }

    // Another program holding the keyboard: the download and the version query wait for it, and
    // give up as Busy, sending nothing, when it keeps the keyboard too long.
    void anotherProgramHoldingTheKeyboard_data() {
        QTest::addColumn<bool>("version");
        QTest::addColumn<int>("patienceMs");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("download waits") << false << 5000 << true;
        QTest::newRow("download gives up") << false << 50 << false;
        QTest::newRow("version waits") << true << 5000 << true;
        QTest::newRow("version gives up") << true << 50 << false;
    }
    void anotherProgramHoldingTheKeyboard() {
        QFETCH(bool, version);
        QFETCH(int, patienceMs);
        QFETCH(bool, succeeds);
        Rig rig;
        // The third wait is how long a worker waits for the keyboard lock before giving up as
        // Busy.
        SetStandardWorkerWaits({10ms, 10ms, std::chrono::milliseconds(patienceMs)});
        CTarnDialogFirmwareUpdate& dialog = rig.Open();
        rig.Choose(rig.Write("JQ5M(NOVA)BLe_V11.bin", Firmware(20)));
        tarn::KeyboardLock otherProgram;
        // Takes the keyboard's lock with no waiting, standing in for the other program.
        QVERIFY(otherProgram.Acquire(rig.config->hwi.DeviceNode(), 0ms));
        rig.keyboard->ClearLog();
        bool sentWhileHeld = false;
        // After 300 ms, notes whether any report got through while the lock was held, then
        // releases it. With 50 ms of patience the worker has given up before then; with 5000 ms it
        // is still waiting.
        QTimer::singleShot(300, &dialog, [&] {
            sentWhileHeld = !rig.keyboard->HostReports().empty();
            otherProgram.Release();
        });
        if (version) {
            ClickItem(dialog, firmware::kGetVersion);
        } else {
            QVERIFY(rig.UpdateAndWait());
        }
        // Waits until the timer has released the lock, so the check below uses its final value.
        QTRY_VERIFY(!otherProgram.Held());
        QVERIFY(!sentWhileHeld);
        if (version) {
            QCOMPARE(dialog.VersionBox()->text(),
                     succeeds ? QString::fromStdString(rig.keyboard->VersionText()) : QString());
            QCOMPARE(rig.prompts.Texts(),
                     succeeds ? QStringList{}
                              : QStringList{"Failed on reading keyboard version infomation"});
        } else if (succeeds) {
            QCOMPARE(rig.prompts.Texts(), QStringList{kDownloaded});
        } else {
            QCOMPARE(rig.prompts.Texts(),
                     QStringList{"Firmware download failed.\n\nThe keyboard took no record; it is "
                                 "unchanged.\nAnother program is using the keyboard."});
            // Even after the lock is released, the worker that gave up sends nothing.
            QVERIFY(rig.keyboard->HostReports().empty());
        }
    }

    // The version is read before the window shows; a failure is told then, in the language.
    void versionAtOpening_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("read") << false << "en-US" << QString();
        QTest::newRow("refused") << true << "en-US"
                                 << "Failed on reading keyboard version infomation";
        QTest::newRow("refused, Chinese") << true << "zh-CN"
                                          << "读取键盘版本失败";
        QTest::newRow("refused, another language") << true << "fr-FR" << QString();
    }
    void versionAtOpening() {
        QFETCH(bool, fails);
        QFETCH(QString, language);
        QFETCH(QString, message);
        Rig rig;
        rig.config->language = language.toStdString();
        // Reads fail from the first one, so the version query when the window opens fails.
        if (fails) rig.keyboard->FailReadsAfter(0);
        ScriptedDialogs dialogs;
        QStringList toldBeforeShown;
        QString boxWhenShown;
        // Runs when the window is shown: it records what was told so far and the version box, then
        // retries the version and closes.
        dialogs.scripts.push_back([&](QDialog& shown) {
            auto& window = static_cast<CTarnDialogFirmwareUpdate&>(shown);
            toldBeforeShown = rig.prompts.Texts();
            boxWhenShown = window.VersionBox()->text();
            // Get Version reads it again, once the keyboard answers.
            rig.keyboard->FailReadsAfter(-1);
            ClickItem(window, firmware::kGetVersion);
            QCOMPARE(window.VersionBox()->text(),
                     QString::fromStdString(rig.keyboard->VersionText()));
            ClickItem(window, firmware::kClose);
        });
        // Run returns the cancel result once the script clicks Close.
        QCOMPARE(CTarnDialogFirmwareUpdate::Run(*rig.config, rig.resources, nullptr),
                 CTarnDialogFirmwareUpdate::kResultCancel);
        QCOMPARE(toldBeforeShown, message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(boxWhenShown,
                 fails ? QString() : QString::fromStdString(rig.keyboard->VersionText()));
        // One window was shown, recorded by its class name.
        QCOMPARE(dialogs.opened, std::vector<QString>{"jq5m::CTarnDialogFirmwareUpdate"});
    }

    void titleInTheLanguage() {
        Rig rig;
        rig.config->language = "zh-CN";
        // The window title follows the configured language.
        QCOMPARE(rig.Open().windowTitle(), QStringLiteral("键盘固件升级"));
    }
};

QTEST_MAIN(FirmwareDialogTest)
#include "FirmwareDialogTest.moc"
