/*
 * Maps a block name to a CPU and type by searching a small fixed table from the top.
 */
#include "image/DeviceTable.h"

namespace quarnet {

const std::array<DeviceRow, 6> DeviceTable{{
    {"maincodeC", {"Ali3329C", "beta"}},
    {"maincodeCS", {"Ali3329C", "epsilon"}},
    {"maincode", {"Ali3329B", "alpha"}},
    {"maincodeB", {"Ali3329B", "dvr ci"}},
    {"maincodeE", {"Ali3329E", "zeta"}},
    {"maincodeES", {"Ali3329E", "eta"}},
}};

std::optional<DeviceInfo> IdentifyDevice(std::string_view text)
{
    for (const DeviceRow& row : DeviceTable) {
        // Whole names are compared, so "maincode" cannot match the "maincodeC" row above it.
        if (row.Name == text)
            return row.Info;
    }
    return std::nullopt;
}

} // namespace quarnet
