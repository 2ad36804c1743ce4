#pragma once

#include <string>

#include "core/files/byte_sink.h"
#include "core/files/line_list.h"
#include "core/items/item_list.h"
#include "core/searchpage/text_buffer.h"

namespace tolvane {

// The marker at the head of the engine template's loop over the items. It and the names the
// templates share with the script (Keyword, Address, MsgBox, dolt) stay as they are: users'
// own templates use them (docs/kept-on-purpose.md).
inline constexpr std::string_view kEngineMarker = "for(var i=1; i<=Keyword[0];";

// The engine templates under the data folder: the one for captions alone, and the same engine
// with the parts that read the full-text index (docs/full-text-index.md), for builds that
// write one.
inline constexpr std::string_view kEngineTemplate = "system/engine.txt";
inline constexpr std::string_view kFullTextTemplate = "system/fulltext.txt";

// Everything a script assembly reads.
struct ScriptInputs {
    std::string data_folder;  // ends with a separator; the templates are under system/
    const ItemList* items = nullptr;
    LineList tag_lines;  // the additional tags, one displayed row a line
    std::string_view engine_template = kEngineTemplate;  // under the data folder
    // "" (the export): links are written as the list holds them. Else the address a relative
    // link is counted from ("file:///site/Tolvane%20Project/"), written before each: the
    // preview, which lies elsewhere, then links to the pages the export's links would.
    std::string link_base = {};
};

// engine.js, made from the heading template, the count line, a caption and a link line per item,
// then the engine template with the additional-tags statement inserted before the marker.
// Captions and links are written inside double-quoted strings with "\" and "\"" escaped, in
// UTF-8: one that is not valid UTF-8 is read as Windows-1252 and converted, so a list saved on
// such a system shows its own characters (engine.js is UTF-8 by its byte-order mark). Tags lines
// go inside single-quoted strings with "\" and "'" escaped. Lines are copied whole.
//
// The templates are read when the assembly is made, so that their errors come before anything
// is written; the text itself is only ever written out, piece by piece, and never held whole.
class ScriptAssembly {
  public:
    // Reads the heading template, then the engine template, and inserts the tags statement into
    // the engine. `inputs.items` must outlive the assembly.
    // Errors: a template's "Cannot open file" error, "Cannot use file ..." for a template holding
    // a NUL byte, "Text exceeds memo capacity".
    explicit ScriptAssembly(const ScriptInputs& inputs);

    // Appends the whole text of engine.js to `script`, by the text buffers' line rules. With
    // `index_build` (the full-text index's build folder, TextIndexWriter::BuildName), a line
    // after the item lines names it: `var TolvaneIndexBuild = "b0123456789ab";`, so that the
    // page loads the index of its own build and no other.
    // Errors: "Text exceeds memo capacity", and whatever `script` raises.
    void WriteTo(ByteSink& script, std::string_view index_build = {}) const;

    // The engine template as it ends engine.js: CR LF line breaks, the statement inserted.
    const std::string& EditedEngine() const { return engine_.Text(); }

  private:
    const ItemList& items_;
    std::string link_base_;
    TextBuffer heading_;
    TextBuffer engine_;
};

}  // namespace tolvane
