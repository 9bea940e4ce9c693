#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "tarn/MessagePost.h"

namespace jq5m::cli {

// Shows the progress steps the library posts during a long operation on standard error: a
// bar redrawn in place on a terminal, one line per step otherwise (logs, pipes, ssh -T).
class Progress {
  public:
    Progress(std::FILE* out, bool terminal);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // The window handle the library posts to while this reports.
    tarn::WindowHandle Window() const { return window_; }

    // Starts an operation of `total` steps; a posted value v counts as v + `offset` steps done
    // (key sequences post the slot number from 0, the firmware download the steps done).
    void Begin(std::string label, int total, int offset);
    void Posted(std::uintptr_t value);
    // Ends the operation: a full bar and "done", or "failed".
    void End(bool ok);

  private:
    void Show();

    std::FILE* out_;
    bool terminal_;
    tarn::WindowHandle window_ = nullptr;
    std::string label_;
    int total_ = 0;
    int offset_ = 0;
    int done_ = 0;
    bool running_ = false;
};

}  // namespace jq5m::cli
