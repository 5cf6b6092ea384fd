#pragma once
// Runs a program as a child process with extra environment variables and
// collects its exit status, standard output and standard error, for tests
// where the status or the split between the two streams is what counts.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

extern char** environ;

struct ProcessResult {
    int status = -1;  // -1: killed by a signal
    std::string out;
    std::string err;
};

class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment = {}) {
        std::vector<std::string> variables;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string text = *variable;
            if (environment.count(text.substr(0, text.find('='))) == 0) variables.push_back(text);
        }
        for (const auto& [name, value] : environment) variables.push_back(name + "=" + value);
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());

        int outPipe[2];
        int errPipe[2];
        if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) posix_spawn_file_actions_addclose(&actions, fd);
        const std::vector<char*> argvPointers = Pointers(argv);
        const std::vector<char*> envPointers = Pointers(variables);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argvPointers.data(), envPointers.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(outPipe[1]);
        close(errPipe[1]);
        out_ = fdopen(outPipe[0], "r");
        err_ = fdopen(errPipe[0], "r");
    }

    ~ChildProcess() { Wait(); }

    // The next line of standard output, empty at its end.
    std::string ReadLine() {
        std::string line;
        for (int c = std::fgetc(out_); c != EOF; c = std::fgetc(out_)) {
            line += static_cast<char>(c);
            if (c == '\n') break;
        }
        result_.out += line;
        return line;
    }

    // As a test station's watchdog would: no chance to clean up.
    void Kill() {
        if (pid_ > 0) ::kill(pid_, SIGKILL);
    }

    const ProcessResult& Wait() {
        if (out_ == nullptr) return result_;
        result_.out += ReadAll(out_);
        result_.err += ReadAll(err_);
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status)) result_.status = WEXITSTATUS(status);
        pid_ = -1;
        out_ = err_ = nullptr;
        return result_;
    }

private:
    static std::vector<char*> Pointers(std::vector<std::string>& texts) {
        std::vector<char*> pointers;
        for (std::string& text : texts) pointers.push_back(text.data());
        pointers.push_back(nullptr);
        return pointers;
    }

    // Standard error is read after standard output ends; the tests' children
    // write little enough to it that its pipe never fills.
    static std::string ReadAll(std::FILE* file) {
        std::string text;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
        std::fclose(file);
        return text;
    }

    pid_t pid_ = -1;
    std::FILE* out_ = nullptr;
    std::FILE* err_ = nullptr;
    ProcessResult result_;
};

inline ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                                const std::map<std::string, std::string>& environment = {}) {
    ChildProcess child(program, arguments, environment);
    return child.Wait();
}
