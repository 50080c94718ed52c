/*
 * Expands operands one by one into a single list, keeping their order and any file named by two
 * operands.
 */
#include "cli/ImageOperands.h"

#include "cli/Console.h"
#include "cli/ShownText.h"
#include "platform/stream/FileNamePatterns.h"

namespace quarnet {

std::vector<std::string> ImageFilesOf(const std::vector<std::string>& operands, Console& console, int& status)
{
    std::vector<std::string> files;
    for (const std::string& operand : operands) {
        std::vector<std::string> matching = FilesMatching(operand);
        if (matching.empty()) {
            console.Error("no file matches " + Quoted(operand, ShowAs::Path));
            // Success is never written here, so the caller must set status beforehand.
            status = ExitFailure;
        }
        files.insert(files.end(), std::make_move_iterator(matching.begin()), std::make_move_iterator(matching.end()));
    }
    return files;
}

} // namespace quarnet
