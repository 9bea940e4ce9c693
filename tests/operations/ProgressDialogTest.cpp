#include <QtTest>
class ProgressDialogTest : public QObject {
    Q_OBJECT
private slots:
    void placeholder() { QVERIFY(true); }
};
QTEST_MAIN(ProgressDialogTest)
#include "ProgressDialogTest.moc"
