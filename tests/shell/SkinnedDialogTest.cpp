/*
 * Holds only a test that always passes, so the target builds and runs.
 */
#include <QtTest>
class SkinnedDialogTest : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QVERIFY(true); }
};
QTEST_MAIN(SkinnedDialogTest)
#include "SkinnedDialogTest.moc"
