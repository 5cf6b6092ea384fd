#pragma once
// The application object: one per program. It owns the start-up (its
// InitInstance), the main window reference and the commands that no dialog
// handles, such as help.

#include <functional>
#include <map>

namespace dialog {

class Dialog;

// The help command: F1 with no modifier on any dialog.
inline constexpr unsigned kIdHelp = 0xE146;

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Current();

    // Starts the platform, then InitInstance; a message loop follows only if
    // InitInstance asks for one. Returns the program's exit status.
    int Run(int& argc, char** argv);

    // A command a dialog did not handle; unmapped ones are dropped.
    void OnCommand(unsigned id);

    // True: enter a message loop afterwards; false: end the program.
    virtual bool InitInstance() = 0;

    Dialog* MainWindow() const { return mainWindow_; }
    void SetMainWindow(Dialog* window) { mainWindow_ = window; }

protected:

    void MapCommand(unsigned id, std::function<void()> handler);

    // The standard help handler: the main window's topic in the help file
    // named after the executable, or "Failed to launch help.".
    void OnHelp();

    // Widgets of every kind live in dialogs here already: nothing to start.
    void EnableControlContainer() {}
    // Controls draw in 3-D natively: the request does nothing.
    bool Enable3dControls() { return true; }

private:
    std::map<unsigned, std::function<void()>> commands_;
    Dialog* mainWindow_ = nullptr;
    Application* previous_;  // current again once this one ends
};

}  // namespace dialog
