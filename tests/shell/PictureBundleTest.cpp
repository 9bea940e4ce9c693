/*
 * Checks that the picture bundle start-up loads gives each model's pictures straight out of the
 * registered resource's memory. The data-driven case loads models 0 to 3 through the shared
 * CTarnApp. It requires the pack to be stored uncompressed, and checks that every picture ID of
 * the model exists, is RGB32 and has its pixel bytes inside the pack's data. Another case reads
 * the program icon from the icon pack and checks its size and transparency. The last case
 * registers the bundle file one byte off a 4-byte boundary and checks that SharedResources gives
 * copies matching the pictures loaded normally.
 */
#include <QFile>
#include <QResource>
#include <QtTest>
#include <vector>

#include "layout/PicturePack.h"
#include "shell/TarnApp.h"
#include "skin/SharedResources.h"

using namespace jq5m;

namespace {

// Resource path of the pictures pack under ":/pictures/", built once from layout::kPicturesPack;
// only the in-place check uses it.
const QString kPack = QStringLiteral(":/pictures/%1").arg(QLatin1String(layout::kPicturesPack));

// True only when the image's whole pixel buffer, from constBits to constBits + sizeInBytes, lies
// in [first, first + size). Example: first 1000, size 400, and an image at 1100 of 300 bytes ends
// at 1400, which is not past 1400, so it is true. A picture whose pixels were copied elsewhere
// gives false.
bool Within(const QImage& picture, const uchar* first, qint64 size) {
    const uchar* bits = picture.constBits();
    return bits >= first && bits + picture.sizeInBytes() <= first + size;
}

}  // namespace

// The bundle the build makes, as start-up loads it: every picture of each model there, and
// drawn from the bundle's memory rather than from a copy, which is what keeps start-up quick.
class PictureBundleTest : public QObject {
    Q_OBJECT
  private slots:
    // One row per model number, 0 through 3, so model 0 is covered too.
    void everyPictureLiesInTheBundle_data() {
        QTest::addColumn<int>("deviceType");
        for (int model = 0; model <= 3; ++model) QTest::addRow("model %d", model) << model;
    }
    void everyPictureLiesInTheBundle() {
        QFETCH(int, deviceType);
        QString problem;
        // On failure LoadPictures leaves its reason in problem, which QVERIFY2 prints.
        QVERIFY2(app.LoadPictures(deviceType, problem), qPrintable(problem));
        const QResource pack(kPack);
        QVERIFY(pack.isValid());
        // With compression, data() would point at compressed bytes and no picture could use the
        // pack's memory directly, so the test demands none.
        QCOMPARE(pack.compressionAlgorithm(), QResource::NoCompression);
        for (const int id : PictureIdsForModel(deviceType)) {
            const QImage* picture = app.Resources().Picture(id);
            QVERIFY2(picture != nullptr, qPrintable(QString::number(id)));
            QCOMPARE(picture->format(), QImage::Format_RGB32);
            // Fails, naming the ID, when this picture's pixels were copied out of the pack.
            QVERIFY2(Within(*picture, pack.data(), pack.size()), qPrintable(QString::number(id)));
        }
    }

    // Unlike the RGB32 bundle pictures, the icon must keep an alpha channel; it is read from its
    // own pack and must be 128x128.
    void iconHasItsAlpha() {
        const QImage icon =
            LoadPackedPicture(QStringLiteral(":/pictures/%1").arg(QLatin1String(layout::kIconPack)),
                              layout::kProgramIcon);
        QCOMPARE(icon.size(), QSize(128, 128));
        QVERIFY(icon.hasAlphaChannel());
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);  // the corner lies outside the rounded tile
    }

    // A bundle whose pictures fall off the 4-byte boundary QImage reads words by is copied
    // into place instead of misread.
    void misplacedBundleIsCopied() {
        QString problem;
        QVERIFY2(app.LoadPictures(1, problem), qPrintable(problem));
        QFile file(CTarnApp::BundlePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A leading zero byte followed by the file contents, so the bundle starts at offset 1 of
        // this buffer.
        QByteArray shifted(1, '\0');
        shifted += file.readAll();
        const auto* bytes = reinterpret_cast<const uchar*>(shifted.constData()) + 1;
        // The misalignment is verified rather than assumed, so the case cannot pass without
        // exercising the copying path.
        QVERIFY(reinterpret_cast<quintptr>(bytes) % 4 != 0);
        // Registered under the root "/shifted", so the same pack appears at
        // ":/shifted/pictures/...".
        QVERIFY(QResource::registerResource(bytes, QStringLiteral("/shifted")));
        SharedResources shiftedResources;
        const std::vector<int> ids = PictureIdsForModel(1);
        const PictureLoadResult result = shiftedResources.LoadPictures(
            ids, QStringLiteral(":/shifted/pictures/%1").arg(QLatin1String(layout::kPicturesPack)));
        // Unregistered straight after loading; the shifted buffer itself stays alive until the
        // slot returns.
        QVERIFY(QResource::unregisterResource(bytes, QStringLiteral("/shifted")));
        QVERIFY(result.ok);
        for (const int id : ids) {
            const QImage* copied = shiftedResources.Picture(id);
            QVERIFY(copied != nullptr);
            // shifted.size() - 1 because bytes starts one byte past the front of shifted.
            QVERIFY(!Within(*copied, bytes, shifted.size() - 1));
            // Pixel-for-pixel equal to the model 1 pictures app loaded from the normally placed
            // bundle at the start of this slot.
            QCOMPARE(*copied, *app.Resources().Picture(id));
        }
    }

  private:
    // One CTarnApp shared by every slot; misplacedBundleIsCopied loads model 1 into it to get the
    // reference pictures.
    CTarnApp app;
};

QTEST_MAIN(PictureBundleTest)
#include "PictureBundleTest.moc"
