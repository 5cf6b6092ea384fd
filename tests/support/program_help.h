#pragma once
// Runs a program as a shell would and reads the options its --help names,
// for the tests that keep the manual pages and the completion in step.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace testing_support {

// The program's standard output; standard error is left to the terminal.
inline std::string Output(const std::vector<std::string>& command) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return output;
}

// Every word of `text` that starts with a dash and a letter, as an option is
// written: "--simulate" of "[--simulate[=SPEC]]", "-h" of "-h, --help".
inline std::set<std::string> OptionsIn(const std::string& text) {
    static const std::regex option(R"((^|[\s\[|,("])(--?[A-Za-z][A-Za-z0-9-]*))");
    std::set<std::string> options;
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) {
        options.insert((*it)[2].str());
    }
    return options;
}

// The lines of a --help text that describe options: those that start, after
// blanks, with a dash.
inline std::string OptionLines(const std::string& help) {
    static const std::regex line(R"((^|\n)[ \t]*-[^\n]*)");
    std::string lines;
    for (std::sregex_iterator it(help.begin(), help.end(), line), end; it != end; ++it) lines += it->str() + "\n";
    return lines;
}

}  // namespace testing_support
