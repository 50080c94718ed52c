#pragma once

#include <string>
#include <vector>

namespace quarnet {

enum class FindingStatus {
    Holds,
    Fails,
    Note, // told, neither holding nor failing: no check value recognised
};

struct VerifyFinding {
    FindingStatus Status = FindingStatus::Holds;
    std::string Check; // "signature", "bound", "inside", "adjacent", "device", "check-value"
    std::string Text;  // bytes of the image (names) may be in it: the caller escapes it
};

struct VerifyReport {
    std::vector<VerifyFinding> Findings;
    bool AllHold() const;
};

// Whether the image is whole and consistent: the signature; the walk ends at the bound;
// every block lies inside the file; the chain is a run of adjacent blocks; the device is
// known; and the check value in bytes 12-15 (RecogniseCheckValue), each block it does not
// match a failure. Without a signature, only that is told. Raises the platform's file
// errors and EEditError for a file larger than MaxEditImageSize.
VerifyReport VerifyImage(const std::string& imageFileName);

} // namespace quarnet
