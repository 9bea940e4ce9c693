#pragma once

namespace jq5m {

class InputHold;

// While it lives, the windows take no commands: clicks on their items, keys, the wheel and the
// desktop's close requests are held back. The pointer still moves over them, a press on a
// window's background still drags it, and the items that say so (minimising) still act. When
// it goes, what it held reaches its windows in the order it came, once control is back in the
// event loop; a window that has gone or hidden meanwhile gets nothing.
// Needs a QApplication; without one it does nothing.
class HeldInput {
  public:
    HeldInput();
    ~HeldInput();
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

  private:
    InputHold* hold = nullptr;
};

}  // namespace jq5m
