#pragma once

#include <stdexcept>
#include <string>

namespace quarnet {

// A message that names a file: "Cannot <verb> file "<path>". <reason>", with the path it
// quotes, so that a program can show that path's bytes its own way, and the system's error
// number behind the reason (0 when the reason is not the system's).
struct FileErrorText {
    std::string Message;
    std::string Path;
    int ErrorNumber = 0;
};

// The base of every error the programs raise (the files', the edits', the formats', diff's,
// libmagic's...): the one hierarchy, caught by one handler per program, which shows the
// message. It carries the system's error number behind a failure and the path its message
// quotes. Nothing in the model catches them; EAbort, the window's silent end of a cancelled
// command, is no error and stands apart.
class EPlatformError : public std::runtime_error {
public:
    explicit EPlatformError(const std::string& message, int errorNumber = 0)
        : std::runtime_error(message)
        , errorNumber_(errorNumber)
    {
    }
    explicit EPlatformError(const FileErrorText& text)
        : std::runtime_error(text.Message)
        , quotedPath_(text.Path)
        , errorNumber_(text.ErrorNumber)
    {
    }

    // The path the message holds between double quotes, byte for byte; empty when none.
    const std::string& QuotedPath() const noexcept { return quotedPath_; }
    // The errno value of the failure; 0 when it did not come from the system.
    int ErrorNumber() const noexcept { return errorNumber_; }

private:
    std::string quotedPath_;
    int errorNumber_ = 0;
};

} // namespace quarnet
