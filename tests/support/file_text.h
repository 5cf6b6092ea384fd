#pragma once
// A whole file as text, for the tests that read the project's own files.

#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

inline std::string FileText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace testing_support
