/*
 * Turns the program's arguments into a CommandLine. ParseCommandLine walks the arguments in order
 * and handles help, version and the three switches itself. For an option that takes a value,
 * ReadOptionWord finds its entry in kOptions by long or short name and splits off a value joined
 * to it. Apply then stores that value in the field its OptionKind names. Arguments that are not
 * options are gathered as item list names: at most one is allowed, and none only with --scan.
 * HelpText shares the quoted style names with the unknown-style message.
 */
#include "cli/command_line.h"

#include <filesystem>
#include <system_error>

namespace tolvane {
namespace {

// One kind for each option that takes a value; Apply maps each kind to exactly one CommandLine
// field, with kScan filling site_folder and kSiteFolder filling published_folder.
enum class OptionKind {
    kOutput,
    kTitle,
    kButton,
    kTags,
    kStyle,
    kData,
    kScan,
    kLinkPrefix,
    kSaveList,
    kSiteFolder
};

struct OptionSpec {
    char short_name;  // '\0' when the option has only its long form
    std::string_view long_name;
    OptionKind kind;
    bool takes_path;  // an empty value is refused
};

// Only the options that take a value are listed here; -h, --help, --version, --captions-only,
// --read-closed-pages and --no-cache are matched by ParseCommandLine before this table is
// searched. Both lookups scan it in order and return the first entry that matches.
constexpr OptionSpec kOptions[] = {
    {'o', "output", OptionKind::kOutput, true},
    {'t', "title", OptionKind::kTitle, false},
    {'b', "button", OptionKind::kButton, false},
    {'\0', "tags", OptionKind::kTags, true},
    {'s', "style", OptionKind::kStyle, true},
    {'\0', "data", OptionKind::kData, true},
    {'\0', "scan", OptionKind::kScan, true},
    {'\0', "link-prefix", OptionKind::kLinkPrefix, false},
    {'\0', "save-list", OptionKind::kSaveList, true},
    {'\0', "site-folder", OptionKind::kSiteFolder, true},
};

// Names are compared whole, so an abbreviation such as "out" finds nothing; the null result
// becomes an "unknown option" UsageError in ReadOptionWord.
const OptionSpec* FindLong(std::string_view name) {
    for (const OptionSpec& definition : kOptions) {
        if (definition.long_name == name) {
            return &definition;
        }
    }
    return nullptr;
}

const OptionSpec* FindShort(char name) {
    for (const OptionSpec& definition : kOptions) {
        // Skipping entries whose short_name is '\0' keeps an argument whose second byte is NUL
        // from matching a long-only option.
        if (definition.short_name != '\0' && definition.short_name == name) {
            return &definition;
        }
    }
    return nullptr;
}

// The seven names as the help lists them: "Dark Style", "Deadhunt", ...
std::string QuotedStyleNames() {
    std::string names;
    // The separator goes only before the second and later names, so names A and B give "\"A\",
    // \"B\"" with nothing trailing.
    for (std::string_view name : kStyleNames) {
        names += std::string(names.empty() ? "" : ", ") + '"' + std::string(name) + '"';
    }
    return names;
}

std::string UnknownStyleText(const std::string& text) {
    return "unknown style \"" + text + "\": the styles are " + QuotedStyleNames() +
           " (in any case), or give the path of a .css file";
}

// Applying an option that was already given overwrites the earlier value, so the last occurrence
// wins. Only the style value is checked here.
void Apply(CommandLine& line, OptionKind kind, const std::string& value) {
    switch (kind) {
        case OptionKind::kOutput:
            line.output_folder = value;
            break;
        case OptionKind::kTitle:
            line.title = value;
            break;
        case OptionKind::kButton:
            line.button_caption = value;
            break;
        case OptionKind::kTags:
            line.tags_file = value;
            break;
        case OptionKind::kStyle: {
            line.style = StyleChoice::FromText(value);
            std::error_code unreadable;  // a name too long to look up is no file either
            // A value that FromText takes as a file, but that neither looks like a path nor names
            // an existing file, is treated as a misspelt style name. The error_code overload of
            // exists reports failure as false instead of throwing, so such a name also gets the
            // unknown-style message.
            if (line.style.IsFile() && !StyleChoice::LooksLikeAPath(value) &&
                !std::filesystem::exists(value, unreadable)) {
                throw UsageError(UnknownStyleText(value));
            }
            break;
        }
        case OptionKind::kData:
            line.data_folder = value;
            break;
        case OptionKind::kScan:
            line.site_folder = value;
            break;
        case OptionKind::kLinkPrefix:
            line.link_prefix = value;
            break;
        case OptionKind::kSaveList:
            line.saved_list_file = value;
            break;
        case OptionKind::kSiteFolder:
            line.published_folder = value;
            break;
    }
}

// An option argument split into what names the option and the value joined to it, if any.
struct OptionWord {
    const OptionSpec* definition = nullptr;
    std::string spelling;  // as the user wrote the option's name, for messages
    std::optional<std::string> joined_value;
};

// Precondition: IsOption holds, so argument[1] exists. For "--title=", the long form gives the
// spelling "--title" and an empty joined value, which only a takes_path option refuses. The short
// form uses the first two characters as the spelling and joins everything after them: "-ofoo" and
// "-o=foo" both give "foo", while "-o=" gives an empty value.
OptionWord ReadOptionWord(const std::string& argument) {
    OptionWord word;
    if (argument.starts_with("--")) {
        const std::size_t equals = argument.find('=');
        word.spelling = argument.substr(0, equals);
        if (equals != std::string::npos) {
            word.joined_value = argument.substr(equals + 1);
        }
        word.definition = FindLong(std::string_view(word.spelling).substr(2));
    } else {
        word.spelling = argument.substr(0, 2);
        if (argument.size() > 2) {
            // "-o=dir" is read as "--output=dir" would be, not as a folder named "=dir".
            word.joined_value = argument.substr(argument[2] == '=' ? 3 : 2);
        }
        word.definition = FindShort(argument[1]);
    }
    if (word.definition == nullptr) {
        throw UsageError("unknown option '" + word.spelling + "'");
    }
    return word;
}

// "--help=x", "-hx", "--version=x": the options that take no value, given one.
void RefuseJoinedValue(const std::string& argument) {
    // This runs only after the exact spellings have failed to match. argument[name.size()] is the
    // terminating '\0' when the two are the same length. "--no-cachex" passes this check, then
    // fails in ReadOptionWord as an unknown option. "-h" refuses any following character, since
    // short options join values without '='.
    for (const std::string_view name :
         {"--help", "-h", "--version", "--captions-only", "--read-closed-pages", "--no-cache"}) {
        if (argument.starts_with(name)) {
            const char next = argument[name.size()];
            if (next == '=' || (name == "-h" && next != '\0')) {
                throw UsageError(std::string(name) + " takes no value");
            }
        }
    }
}

// A lone "-" is not an option, so it reaches the list names (standard input, as the help says).
bool IsOption(const std::string& argument) {
    return argument.size() > 1 && argument[0] == '-';
}

}  // namespace

// Help and version return at once, skipping the list-count checks, with only the options before
// them applied. After "--", every argument is a list name, even "-x". A value taken from the next
// argument is used as it is, so "-o -t" sets the output folder to "-t".
CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    std::vector<std::string> lists;
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (options_ended || !IsOption(argument)) {
            lists.push_back(argument);
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        if (argument == "-h" || argument == "--help") {
            line.show_help = true;
            return line;
        }
        if (argument == "--version") {
            line.show_version = true;
            return line;
        }
        RefuseJoinedValue(argument);
        if (argument == "--captions-only") {
            line.captions_only = true;
            continue;
        }
        if (argument == "--read-closed-pages") {
            line.read_closed_pages = true;
            continue;
        }
        if (argument == "--no-cache") {
            line.use_page_cache = false;
            continue;
        }
        const OptionWord word = ReadOptionWord(argument);
        std::string value;
        // A joined value, even an empty one, takes priority, so "--title= x" leaves "x" to be read
        // as a list name.
        if (word.joined_value) {
            value = *word.joined_value;
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            throw UsageError("option '" + word.spelling + "' needs a value");
        }
        // Checked after the value is chosen, so both "--output=" and "--output ''" are refused.
        if (word.definition->takes_path && value.empty()) {
            throw UsageError("option '" + word.spelling + "' needs a non-empty value");
        }
        Apply(line, word.definition->kind, value);
    }
    // Without a list name, only --scan (which fills site_folder) gives the build something to
    // read.
    if (lists.empty() && !line.site_folder) {
        throw UsageError("no item list file given");
    }
    if (lists.size() > 1) {
        throw UsageError("more than one item list file given");
    }
    if (!lists.empty()) {
        // An empty argument reaches here because IsOption needs at least two characters.
        if (lists.front().empty()) {
            throw UsageError("the item list file name is empty");
        }
        line.list_file = lists.front();
    }
    return line;
}

// The default style name and the style list are spliced between raw-string pieces, so the help
// follows kDefaultStyleName and kStyleNames instead of repeating them.
std::string HelpText() {
    const std::string styles = QuotedStyleNames();
    return std::string(R"(Usage: tolvane-build [OPTIONS] LIST
  or:  tolvane-build [OPTIONS] --scan SITE_DIR [LIST]
Builds a search page (engine.js, index.html, style.css) from an item list, from the web
pages of a site folder, or from both. The text of the local web pages the items link to
is searched too: a link that is a relative path, counted from the output folder, or a
file: address, naming a .html, .htm, .shtml or .xhtml file. Their full-text index goes
into tolvane-index/ beside the three files. Only what a visitor could open is read: pages
in the site folder that others may read and no .htaccess closes. A page that is left out
or cannot be read is searched by its caption alone, and named and counted on standard
error.

  LIST                an item list file; "-" reads standard input
  -o, --output DIR    folder to write the three files into; created, with its parents,
                      when missing; default: the current folder
  -t, --title TEXT    page title; default "Site Search"
  -b, --button TEXT   search button caption; default "Search"
      --tags FILE     additional tags, one line of HTML per line of FILE;
                      default: the search engine's credit line
  -s, --style STYLE   a style name or the path of any .css file; default ")") +
           std::string(kDefaultStyleName) + R"("
                      styles: )" +
           styles + R"(
      --data DIR      folder holding system/ and Styles/; default: the program's folder,
                      else ../share/tolvane/ beside it (an installed program)
      --scan SITE_DIR one item for each web page (.html, .htm, .shtml, .xhtml) below
                      SITE_DIR, after the items of LIST when one is given; the caption
                      is the page's title, else its first <h1>, else its file name,
                      without a part that nearly every title there shares (a site's
                      name after " | ", say), cut after 300 characters; pages that
                      cannot be read, are listed already, nest elements more than 512
                      deep or need more than 4 MiB parsed for their caption are
                      skipped, named and counted on standard error; the output folder
                      must not hold the site's pages
      --link-prefix TEXT
                      what the scanned pages' links begin with; default "../", which
                      reaches SITE_DIR from its "Tolvane Project" subfolder; "/" or
                      "https://example.com/" for a page put elsewhere
      --save-list FILE
                      also write the items the page is built from as a list file
                      (".til" is added to a new name without it, as in the window)
      --site-folder DIR
                      the folder the site's visitors see; default: SITE_DIR with
                      --scan, else the output folder, or its parent when the output
                      folder is a "Tolvane Project" folder
      --read-closed-pages
                      read the linked pages left out above all the same (outside the
                      site folder, closed to other users or by an .htaccess file)
      --captions-only search the items' captions alone: read none of the pages they
                      link to, write no full-text index (and remove an earlier one)
      --no-cache      parse every page anew; by default the pages' texts are kept in
                      the user's cache folder ($XDG_CACHE_HOME, else ~/.cache, then
                      tolvane/page-texts/), and a page whose bytes did not change is
                      not parsed again
  -h, --help          show this text
      --version       show the program's version

The whole site in one line: the search page goes into the folder that the window's
export writes, and every result links to its page:

  tolvane-build --scan SITE_DIR -o "SITE_DIR/Tolvane Project"

A list in UTF-16 (with its byte-order mark) is read as text; a list holding a NUL byte is
refused and nothing is written. A LIST or --tags FILE that is no regular file is read up to
256 MiB. The search page never replaces a page an item links to.

Exit status: 0 when all three files are written (pages searched by their captions alone
change nothing), 1 on an error (also when only the style sheet could not be loaded), 2 for
bad usage.
)";
}

}  // namespace tolvane
