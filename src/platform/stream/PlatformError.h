#pragma once

#include <stdexcept>
#include <string>

// Every error the platform raises derives from EPlatformError. Nothing in the model
// catches them; the application's default handler shows the message.
class EPlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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
