// The package builds, with its tests, in a clean root that holds only what
// debian/control's Build-Depends install: every package the build and the
// tests look for is among them, each needed by the build proper without the
// nocheck profile; and a machine set up by scripts/install-deps.sh has every
// one of them.

#include "support/file_text.h"
#include "support/program_help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

// One Build-Depends entry: its name, and whether only the tests need it.
using BuildDepends = std::map<std::string, bool>;

// The entries of the Build-Depends field, without versions.
BuildDepends BuildDependsField() {
    const std::string control = testing_support::FileText(QUILLANE_SOURCE_DIR "/debian/control");
    std::smatch field;
    if (!std::regex_search(control, field, std::regex(R"(\nBuild-Depends:((\n [^\n]*)+))"))) return {};
    BuildDepends entries;
    const std::string list = field[1].str();
    static const std::regex entry(R"(([a-z0-9][a-z0-9.+-]*)[^,]*)");
    for (std::sregex_iterator it(list.begin(), list.end(), entry), end; it != end; ++it) {
        entries[(*it)[1].str()] = it->str().find("<!nocheck>") != std::string::npos;
    }
    return entries;
}

// The words of install-deps.sh's package list, comments left out.
std::set<std::string> InstalledByTheScript() {
    const std::string script = testing_support::FileText(QUILLANE_SOURCE_DIR "/scripts/install-deps.sh");
    std::smatch list;
    if (!std::regex_search(script, list, std::regex(R"(\npackages=\(([^)]*)\))"))) return {};
    const std::string words = std::regex_replace(list[1].str(), std::regex("#[^\n]*"), "");
    std::set<std::string> names;
    std::istringstream stream(words);
    for (std::string word; stream >> word;) names.insert(word);
    return names;
}

// Something the build or a test looks for, as "find_program convert" or
// "import usb", and where.
struct Lookup {
    std::string what;
    std::string file;  // relative to the source tree
    bool testsOnly;    // built only with the tests: the nocheck build does without it
};

// The Debian package that provides each thing looked for.
const std::map<std::string, std::string> kProvidedBy{
    {"find_program convert", "imagemagick"},
    {"find_program ftdi_eeprom", "ftdi-eeprom"},
    {"find_program lsusb", "usbutils"},
    {"find_program python3", "python3"},
    {"find_program desktop-file-validate", "desktop-file-utils"},
    {"find_program appstreamcli", "appstream"},
    {"find_program groff", "groff-base"},
    {"find_package Qt6", "qt6-base-dev"},
    {"find_package nlohmann_json", "nlohmann-json3-dev"},
    {"find_package CLI11", "libcli11-dev"},
    {"find_package GTest", "libgtest-dev"},
    {"find_package PkgConfig", "pkg-config"},
    {"pkg-config libftdi1", "libftdi1-dev"},
    {"pkg-config libusb-1.0", "libusb-1.0-0-dev"},
    {"find_file bash_completion", "bash-completion"},
    {"find_library ftdi1", "libftdi1-dev"},
    {"import usb", "python3-usb"},
    {"import pyftdi", "python3-ftdi"},
    {"pkg-config tomlplusplus", "libtomlplusplus-dev"},
    {"find_program sigrok-cli", "sigrok-cli"},
    {"find_package SQLiteCpp", "libsqlitecpp-dev"},
    {"pkg-config libpqxx", "libpqxx-dev"},
    {"find_package Python3", "python3-dev"},
    {"find_package pybind11", "pybind11-dev"},
    {"import pytest", "python3-pytest"},
    {"find_package pugixml", "libpugixml-dev"},
    {"find_program xmllint", "libxml2-utils"},
};

// Python modules this tree makes itself: the package and the tests' conftest.
const std::set<std::string> kOwnPythonModules{"quillane", "conftest"};

// What Debian's build-essential brings, which Build-Depends never names.
const std::set<std::string> kBuildEssential{"find_package Threads"};

// Folders built only with the tests (or the benchmark), like tests/ itself.
// The pytest plugin runs only inside pytest, so what it imports the build
// needs only for the tests that run it.
bool TestsOnly(const std::string& relative) {
    return relative.rfind("tests/", 0) == 0 || relative.rfind("chip_emulator/", 0) == 0 ||
           relative == "python/quillane/pytest_plugin.py";
}

// Python's own modules, which come with python3.
std::set<std::string> PythonStandardModules() {
    const std::string names =
        testing_support::Output({"python3", "-c", "import sys; print('\\n'.join(sys.stdlib_module_names))"});
    std::set<std::string> modules;
    std::istringstream stream(names);
    for (std::string name; std::getline(stream, name);) modules.insert(name);
    return modules;
}

void AddMatches(const std::string& text, const std::regex& pattern, const std::string& kind, const Lookup& where,
                std::vector<Lookup>& lookups) {
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
        lookups.push_back({kind + " " + (*it)[1].str(), where.file, where.testsOnly});
    }
}

// What each CMakeLists.txt and each Python test looks for. The benchmark is
// left out: the package neither builds nor runs it (debian/rules).
std::vector<Lookup> LookupsInTheTree() {
    static const std::regex program(R"(find_program\(\s*\w+\s+(?:NAMES\s+)?([\w.+-]+))");
    static const std::regex package(R"(find_package\(\s*(\w+))");
    static const std::regex module(R"(pkg_check_modules\(\s*\w+(?:\s+(?:REQUIRED|QUIET|IMPORTED_TARGET|GLOBAL))*\s+([\w.+-]+))");
    static const std::regex file(R"(find_file\(\s*\w+\s+(?:NAMES\s+)?([\w.+-]+))");
    static const std::regex library(R"(find_library\(\s*\w+\s+(?:NAMES\s+)?([\w.+-]+))");
    static const std::regex import(R"((?:^|\n)\s*(?:import|from)\s+(\w+))");
    const std::set<std::string> standard = PythonStandardModules();
    const std::filesystem::path root = QUILLANE_SOURCE_DIR;
    std::vector<Lookup> lookups;
    for (auto it = std::filesystem::recursive_directory_iterator(root); it != decltype(it)(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && it.depth() == 0 &&
            (name[0] == '.' || name == "build" || name == "bench" || name == "debian" || name.rfind("obj-", 0) == 0)) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string relative = it->path().lexically_relative(root).string();
        const Lookup where{"", relative, TestsOnly(relative)};
        const std::string text = testing_support::FileText(it->path().string());
        if (name == "CMakeLists.txt") {
            AddMatches(text, program, "find_program", where, lookups);
            AddMatches(text, package, "find_package", where, lookups);
            AddMatches(text, module, "pkg-config", where, lookups);
            AddMatches(text, file, "find_file", where, lookups);
            AddMatches(text, library, "find_library", where, lookups);
        } else if (it->path().extension() == ".py") {
            std::vector<Lookup> imports;
            AddMatches(text, import, "import", where, imports);
            for (const Lookup& lookup : imports) {
                const std::string module = lookup.what.substr(7);
                if (!standard.count(module) && !kOwnPythonModules.count(module)) lookups.push_back(lookup);
            }
        }
    }
    return lookups;
}

TEST(BuildDepends, HoldEveryPackageTheBuildAndTheTestsLookFor) {
    const BuildDepends buildDepends = BuildDependsField();
    const std::vector<Lookup> lookups = LookupsInTheTree();
    ASSERT_FALSE(buildDepends.empty());
    ASSERT_FALSE(lookups.empty());
    std::set<std::string> seen;
    std::set<std::string> checked;  // each file's lookup once: "import usb" of usb.core and usb.util
    for (const Lookup& lookup : lookups) {
        if (!checked.insert(lookup.file + " " + lookup.what).second) continue;
        if (kBuildEssential.count(lookup.what)) continue;
        SCOPED_TRACE(lookup.file + ": " + lookup.what);
        seen.insert(lookup.what);
        const auto provider = kProvidedBy.find(lookup.what);
        if (provider == kProvidedBy.end()) {
            ADD_FAILURE() << lookup.file << " looks for " << lookup.what
                          << ": name its Debian package here and add it to debian/control's Build-Depends";
            continue;
        }
        const auto entry = buildDepends.find(provider->second);
        if (entry == buildDepends.end()) {
            ADD_FAILURE() << provider->second << " (" << lookup.what << ", " << lookup.file
                          << ") is not in debian/control's Build-Depends";
            continue;
        }
        EXPECT_TRUE(lookup.testsOnly || !entry->second)
            << provider->second << " is marked <!nocheck>, but " << lookup.file << " needs it without the tests";
    }
    for (const auto& [what, package] : kProvidedBy) {
        EXPECT_TRUE(seen.count(what)) << "nothing looks for " << what << " any more: drop its row here";
    }
}

TEST(BuildDepends, EachIsInstalledByInstallDeps) {
    const std::set<std::string> installed = InstalledByTheScript();
    const BuildDepends needed = BuildDependsField();
    ASSERT_FALSE(installed.empty());
    ASSERT_FALSE(needed.empty());
    for (const auto& [package, testsOnly] : needed) {
        // debhelper-compat is a virtual package that debhelper provides.
        const std::string real = package == "debhelper-compat" ? "debhelper" : package;
        EXPECT_TRUE(installed.count(real)) << package << " is not in scripts/install-deps.sh";
    }
}

}  // namespace
