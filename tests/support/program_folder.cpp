/*
 * Writes scratch program folders to disk, either from template texts the test chooses or by
 * copying the data folder the tests were built with. The preview folder temp/ is made only when a
 * test asks for it.
 */
#include "tests/support/program_folder.h"

#include <filesystem>

#include "tests/support/fault_env.h"

namespace tolvane::testing {

void MakeProgramFolder(const std::string& folder, const ProgramFiles& files) {
    const std::filesystem::path root(folder);
    std::filesystem::create_directories(root / "system");
    std::filesystem::create_directories(root / "Styles");
    // Without preview_folder there is no temp/, for tests of a missing preview folder.
    if (files.preview_folder) {
        std::filesystem::create_directories(root / "temp");
    }
    PutFile((root / "system/heading.txt").string(), files.heading);
    PutFile((root / "system/engine.txt").string(), files.engine);
    PutFile((root / "system/fulltext.txt").string(), files.full_text_engine);
    for (const auto& [name, text] : files.styles) {
        // Each entry becomes one sheet, so "Deadhunt" is written as Styles/Deadhunt.css.
        PutFile((root / "Styles" / (name + ".css")).string(), text);
    }
}

void MakeShippedProgramFolder(const std::string& folder) {
    const std::filesystem::path root(folder);
    const std::filesystem::path data(ShippedDataFolder());
    // Making temp/ first also makes root, which the copies below need as their parent.
    std::filesystem::create_directories(root / "temp");
    for (const char* part : {"system", "Styles"}) {
        std::filesystem::copy(data / part, root / part, std::filesystem::copy_options::recursive);
    }
}

std::string ShippedDataFolder() {
    return std::string(TOLVANE_DATA_DIR) + "/";
}

}  // namespace tolvane::testing
