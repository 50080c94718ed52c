#pragma once

#include "ContentModule.h"

// libmagic with the system's magic database, loaded once per engine. Only the bytes are
// examined: no file is opened, nothing is decompressed.
std::unique_ptr<SniffEngine> NewMagicSniffEngine(std::string& error);
