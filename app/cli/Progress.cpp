#include "cli/Progress.h"

#include <algorithm>
#include <utility>

namespace jq5m::cli {

namespace {

constexpr int kBarWidth = 30;

}  // namespace

Progress::Progress(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {
    // The library posts from the thread that runs the operation, which is ours: the poster
    // reaches this object directly.
    tarn::SetMessagePoster(
        [](void* receiver, unsigned message, std::uintptr_t wParam, std::intptr_t) {
            if (message == tarn::kMsgProgressStep) static_cast<Progress*>(receiver)->Posted(wParam);
        });
    window_ = tarn::RegisterWindow(this);
}

Progress::~Progress() {
    tarn::UnregisterWindow(window_);
    tarn::SetMessagePoster(nullptr);
}

void Progress::Begin(std::string label, int total, int offset) {
    label_ = std::move(label);
    total_ = std::max(total, 1);
    offset_ = offset;
    done_ = 0;
    running_ = true;
    if (terminal_) Show();
}

void Progress::Posted(std::uintptr_t value) {
    if (!running_) return;
    const int done =
        static_cast<int>(std::min<std::uintptr_t>(value, static_cast<std::uintptr_t>(total_))) +
        offset_;
    // A key read posts the slot of each record as it arrives; the bar only grows.
    if (done <= done_) return;
    done_ = std::min(done, total_);
    Show();
}

void Progress::Show() {
    if (terminal_) {
        const int filled = done_ * kBarWidth / total_;
        std::fprintf(out_, "\r%s [%s%s] %3d%%", label_.c_str(), std::string(filled, '#').c_str(),
                     std::string(kBarWidth - filled, '.').c_str(), done_ * 100 / total_);
    } else {
        std::fprintf(out_, "%s: %d/%d\n", label_.c_str(), done_, total_);
    }
    std::fflush(out_);
}

void Progress::End(bool ok) {
    if (!running_) return;
    running_ = false;
    if (terminal_) {
        if (ok) {
            done_ = total_;
            Show();
        }
        std::fprintf(out_, " %s\n", ok ? "done" : "failed");
    } else {
        std::fprintf(out_, "%s: %s\n", label_.c_str(), ok ? "done" : "failed");
    }
    std::fflush(out_);
}

}  // namespace jq5m::cli
