#pragma once

#include <stdexcept>
#include <string>

// A message that names a file: "Cannot <verb> file "<path>". <reason>", with the path it
// quotes, so that a program can show that path's bytes its own way.
struct FileErrorText {
    std::string Message;
    std::string Path;
};

// Every error the platform raises derives from EPlatformError. Nothing in the model
// catches them; the application's default handler shows the message.
class EPlatformError : public std::runtime_error {
public:
    explicit EPlatformError(const std::string& message)
        : std::runtime_error(message)
    {
    }
    explicit EPlatformError(const FileErrorText& text)
        : std::runtime_error(text.Message)
        , quotedPath_(text.Path)
    {
    }

    // The path the message holds between double quotes, byte for byte; empty when none.
    const std::string& QuotedPath() const noexcept { return quotedPath_; }

private:
    std::string quotedPath_;
};

// A file that cannot be opened for reading.
class EFOpenError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// A file that cannot be created or truncated for writing.
class EFCreateError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// A read that fails for a reason other than the file ending.
class EReadError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// A write or close that fails or comes up short.
class EWriteError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};
