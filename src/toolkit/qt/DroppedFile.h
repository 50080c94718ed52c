#pragma once

#include <optional>
#include <string>

class QMimeData;

namespace quarnet {

// The file that a drop brings, as the file system's bytes: only a drop of exactly one local
// file (not a folder) brings one.
std::optional<std::string> DroppedFile(const QMimeData& data);

} // namespace quarnet
