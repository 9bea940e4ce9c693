#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "tarn/KeyboardEmulator.h"

class QWidget;

namespace jq5m {

// What `report` tells, in `language`; empty when it is ok.
QString StateFileText(const tarn::emulator::StateFileReport& report, const std::string& language);

// Tells the user when the emulated keyboard's state file cannot do its job: a file that could
// not be loaded at start, the first save that failed. Each goes to stderr and into a message
// over the window, on the window's thread.
class StateFileNotices : public QObject {
    Q_OBJECT
public:
    // Messages open over `window`, which must outlive this. `language` is the program's current
    // one, read whenever a message is shown.
    StateFileNotices(QWidget* window, const std::string& language);
    ~StateFileNotices() override;

    // Reports `keyboard`'s failed saves from now on (they happen on worker threads).
    void Watch(const std::shared_ptr<tarn::emulator::KeyboardEmulator>& keyboard);
    // Says what `report` tells, unless it is ok. A file that failed at start is told in both
    // languages, since nobody has had a chance to pick one yet.
    void Tell(const tarn::emulator::StateFileReport& report);

  protected:
    bool event(QEvent* event) override;

  private:
    QWidget* window;
    const std::string& language;
    std::weak_ptr<tarn::emulator::KeyboardEmulator> watched;
};

}  // namespace jq5m
