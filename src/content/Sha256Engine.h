#pragma once

#include "ContentModule.h"

// SHA-256 by OpenSSL's libcrypto, which uses the CPU's SHA instructions where there are some.
std::unique_ptr<DigestEngine> NewSha256Engine(std::string& error);
