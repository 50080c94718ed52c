#pragma once

#include "toolkit/Design.h"

#include <QFont>
#include <QString>
#include <cstdint>
#include <string_view>

namespace quarnet {

// The window's texts are Qt's.
using TText = QString;

// The design's own words, written in UTF-8.
QString DesignText(std::string_view utf8);

// A count as plain decimal digits, with no separators or unit.
QString NumberText(std::uint64_t number);

QFont QtFont(const TFont& font);

// Where Qt finds a picture of the program's resources, named as its file in resources/.
QString PicturePath(std::string_view name);

} // namespace quarnet
