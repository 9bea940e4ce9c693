/*
 * Runs a program in a forked child with standard input from /dev/null and standard output and
 * error on pipes, and an environment made of the inherited variables with `env` laid over them.
 * Pump reads both pipes into outcome_. WaitForError and Finish drive Pump, and Ended and Finish
 * collect the exit status through Reap. Finish drains until both pipes close and then blocks until
 * the program exits, so it belongs after any WaitForError. The destructor kills and reaps a child
 * that was never reaped.
 */
#pragma once

// Starts a program with arguments and extra environment, and collects what it prints.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace cli_test {

struct Outcome {
    int exit = -1;  // the exit code; -1 when killed by a signal
    std::string out;
    std::string err;
};

class Child {
  public:
    Child(const std::string& program, const std::vector<std::string>& args,
          const std::map<std::string, std::string>& env) {
        int out[2];
        int err[2];
        // If either pipe cannot be made, pid_ and both descriptors stay -1, so Pump returns false
        // at once.
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return;
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            // An inherited entry is dropped when its name, the text before its first '=', is a key
            // of env, so a PATH given in env replaces the inherited one instead of sitting beside
            // it.
            if (!env.count(entry.substr(0, entry.find('=')))) environment.push_back(entry);
        }
        for (const auto& [name, value] : env) environment.push_back(name + "=" + value);
        // execve takes non-const pointers; these point into strings that outlive the call because
        // fork and execve happen within this constructor.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        // envp points into environment's strings, which is not resized afterwards, so the pointers
        // stay valid.
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);

        pid_ = ::fork();
        // The pipe ends carry O_CLOEXEC, so only the dup2 copies on descriptors 0, 1 and 2 survive
        // execve; 127 reports that execve itself failed.
        if (pid_ == 0) {
            const int null = ::open("/dev/null", O_RDONLY);
            ::dup2(null, STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(err[1], STDERR_FILENO);
            ::execve(program.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        // The write ends were closed just above, so a read returns end-of-file once the child
        // closes its copies.
        outFd_ = out[0];
        errFd_ = err[0];
    }
    ~Child() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (outFd_ >= 0) ::close(outFd_);
        if (errFd_ >= 0) ::close(errFd_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Reads standard error until it holds `text` or the program has ended or `limit` passed.
    bool WaitForError(const std::string& text, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        // Pump runs in 50 ms slices, and the loop stops once the text appears, the deadline passes
        // or both pipes are closed.
        while (outcome_.err.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= end || !Pump(50)) break;
        }
        return outcome_.err.find(text) != std::string::npos;
    }

    // Whether the program has ended (without collecting its output).
    bool Ended() {
        // With WNOHANG, waitpid returns 0 while the program runs, so reaped_ stays false.
        if (!reaped_) Reap(WNOHANG);
        return reaped_;
    }

    Outcome Finish() {
        // The pipes are drained before waiting, so the child never blocks on a full pipe; there is
        // no overall limit while it keeps them open.
        while (Pump(1000)) {
        }
        if (!reaped_) Reap(0);
        return outcome_;
    }

  private:
    // Reads what is there within `timeoutMs`; false once both outputs are closed.
    bool Pump(int timeoutMs) {
        pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
        if (outFd_ < 0 && errFd_ < 0) return false;
        // EINTR returns true, so the caller polls again; any other poll error ends the pumping.
        if (::poll(fds, 2, timeoutMs) < 0) return errno == EINTR;
        std::string* targets[2] = {&outcome_.out, &outcome_.err};
        int* descriptors[2] = {&outFd_, &errFd_};
        for (int i = 0; i < 2; ++i) {
            // POLLHUP counts too, so a hung-up pipe is read, returns 0 and gets closed.
            if (*descriptors[i] < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            char buffer[4096];
            // At most 4096 bytes are taken per pipe per call; the rest waits for the next Pump.
            const ssize_t n = ::read(*descriptors[i], buffer, sizeof buffer);
            if (n > 0) {
                targets[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(*descriptors[i]);
                *descriptors[i] = -1;
            }
        }
        return outFd_ >= 0 || errFd_ >= 0;
    }

    void Reap(int flags) {
        int status = 0;
        // Returns without marking the child reaped when it is still running (0) or waitpid fails
        // (-1).
        if (::waitpid(pid_, &status, flags) != pid_) return;
        reaped_ = true;
        // For example, exit(3) gives 3, and a kill by SIGKILL gives -1.
        outcome_.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    bool reaped_ = false;
    Outcome outcome_;
};

}  // namespace cli_test
