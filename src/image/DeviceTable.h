#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quarnet {

// The device's CPU and type, told by the name of the image's second block.
struct DeviceInfo {
    std::string_view Cpu;
    std::string_view Type;
};

struct DeviceRow {
    std::string_view Name;
    DeviceInfo Info;
};

extern const std::array<DeviceRow, 6> DeviceTable;

// The row whose name equals text as a whole, byte for byte and case-sensitive;
// nullopt when no row does.
std::optional<DeviceInfo> IdentifyDevice(std::string_view text);

} // namespace quarnet
