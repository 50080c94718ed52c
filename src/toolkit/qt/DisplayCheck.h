#pragma once

#include <string>

namespace quarnet {

// Makes sure a window can be shown before Qt's application object is built, which would
// otherwise abort the program when there is no graphical display. Without one the program
// prints one line that says so and points to the command-line program, and ends with
// status 1. Live across the construction of the QApplication, then call Passed().
class TDisplayCheck {
public:
    TDisplayCheck(std::string programName, std::string alternativeName);
    ~TDisplayCheck();
    TDisplayCheck(const TDisplayCheck&) = delete;
    TDisplayCheck& operator=(const TDisplayCheck&) = delete;

    // The application object is built: Qt's messages go their usual way again, the ones
    // held back meanwhile included.
    void Passed();

    // True when the environment names a display, or a platform for Qt to use.
    static bool DisplayNamed();
};

} // namespace quarnet
