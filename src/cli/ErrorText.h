#pragma once

#include <exception>
#include <string>

namespace quarnet {

// An error's message as quarnet-cli prints it: a path the message quotes shows as plain
// output shows paths, with a double quote in it as \", and the rest of the message has its
// control bytes and backslashes escaped, so no byte of a path or an image reaches the
// terminal raw. Memory that cannot be had (std::bad_alloc) reads "Out of memory".
std::string ErrorText(const std::exception& error);

} // namespace quarnet
