// The real pop-up menu behind Prompts: what it shows, what it answers, and that it goes when
// its window does.

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include "skin/Prompts.h"

using namespace jq5m;

namespace {

// Two top-level entries: "Left Click" carries command 0 and opens a two-entry submenu, and
// "Delete" answers 13 directly. The third field of each entry is its submenu.
const std::vector<MenuEntry> kMenu{
    {QStringLiteral("Left Click"),
     0,
     {{QStringLiteral("Press"), 11, {}}, {QStringLiteral("Click"), 12, {}}}},
    {QStringLiteral("Delete"), 13, {}},
};

// Returns the first action whose text equals text exactly, or nullptr when none does.
QAction* ActionNamed(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text) return action;
    return nullptr;
}

// Runs `step` on the shown menu once its event loop runs.
void WhenShown(std::function<void(QMenu&)> step) {
    // The zero-delay timer is queued before ChooseMenuCommand is called. It fires from the event
    // loop that runs while the menu is up, so WhenShown must come first.
    QTimer::singleShot(0, [step] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // With no popup up, step has nothing to act on, so qFatal ends the whole run at once.
        if (menu == nullptr) qFatal("no menu shown");
        step(*menu);
    });
}

}  // namespace

class PromptsTest : public QObject {
    Q_OBJECT
  private slots:
    void menuAnswersTheChosenCommand_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("subentry");  // empty: the entry itself
        QTest::addColumn<int>("command");
        QTest::newRow("an entry") << "Delete"
                                  << "" << 13;
        QTest::newRow("an entry of a submenu") << "Left Click"
                                               << "Click" << 12;
    }
    void menuAnswersTheChosenCommand() {
        QFETCH(QString, entry);
        QFETCH(QString, subentry);
        QFETCH(int, command);
        QWidget owner;
        owner.show();
        QStringList shown;
        WhenShown([&](QMenu& menu) {
            for (QAction* action : menu.actions()) shown << action->text();
            QAction* chosen = ActionNamed(menu, entry);
            if (subentry.isEmpty()) {
                menu.setActiveAction(chosen);
                QTest::keyClick(&menu, Qt::Key_Return);
                return;
            }
            QMenu* sub = chosen->menu();
            menu.setActiveAction(chosen);
            // The submenu is opened by hand at the menu's corner so that it is up as a popup and
            // can take the Return key; its position does not matter.
            sub->popup(menu.mapToGlobal(QPoint(0, 0)));
            sub->setActiveAction(ActionNamed(*sub, subentry));
            QTest::keyClick(sub, Qt::Key_Return);
        });
        const int answer =
            ThePrompts().ChooseMenuCommand(&owner, owner.mapToGlobal(QPoint(5, 5)), kMenu);
        QCOMPARE(answer, command);
        // shown was filled inside the callback while the menu was up, so only the top-level texts
        // appear, in kMenu order.
        QCOMPARE(shown, (QStringList{"Left Click", "Delete"}));
    }

    void menuGoesWithItsWindow() {
        QWidget owner;
        owner.show();
        WhenShown([&](QMenu&) { owner.hide(); });
        // Were the menu left up, this ends the run so the test fails instead of hanging.
        bool leftOpen = false;
        QTimer::singleShot(2000, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                leftOpen = true;
                popup->close();
            }
        });
        // Hiding the owner closes the menu without a choice, and that answers 0.
        QCOMPARE(ThePrompts().ChooseMenuCommand(&owner, owner.mapToGlobal(QPoint(5, 5)), kMenu), 0);
        QVERIFY(!leftOpen);
    }
};

QTEST_MAIN(PromptsTest)
#include "PromptsTest.moc"
