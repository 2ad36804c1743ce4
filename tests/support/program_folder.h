#pragma once

// Scratch program folders for the builds: system/ with the three templates, Styles/ with style
// sheets, and the preview folder temp/.

#include <map>
#include <string>

#include "core/searchpage/script_assembly.h"

namespace tolvane::testing {

// A heading template as small as a working script allows: it declares the item arrays.
inline const std::string kSmallHeading = "var Keyword = new Array();\r\n";

// An engine template as small as a working script allows: it defines dolt() and holds the
// marker at the head of its loop over the items.
inline std::string SmallEngine() {
    return "function dolt() {\r\n  " + std::string(kEngineMarker) + " i++) {}\r\n}\r\n";
}

// What a small program folder holds.
struct ProgramFiles {
    std::string heading = kSmallHeading;
    std::string engine = SmallEngine();
    // system/fulltext.txt, the engine of builds with a full-text index; told apart by its start.
    std::string full_text_engine = "var FullText = 1;\r\n" + SmallEngine();
    // Styles/<name>.css with its text, for each entry.
    std::map<std::string, std::string> styles = {{"Deadhunt", "body { color: red; }\r\n"}};
    bool preview_folder = true;  // an empty temp/
};

// Makes `folder` (and every missing folder above it) holding `files`. Raises what the file
// system raises.
void MakeProgramFolder(const std::string& folder, const ProgramFiles& files = {});

// Makes `folder` (and every missing folder above it) holding copies of the program's own
// templates and style sheets, from the data folder the tests are built with, and an empty
// temp/.
void MakeShippedProgramFolder(const std::string& folder);

// The data folder the tests are built with, holding system/ and Styles/, with a trailing
// separator.
std::string ShippedDataFolder();

}  // namespace tolvane::testing
