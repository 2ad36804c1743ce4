#include "cli/command_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iomanip>
#include <istream>
#include <new>
#include <ostream>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "cli/command_line.h"
#include "core/files/error.h"
#include "core/files/folders.h"
#include "core/files/paths.h"
#include "core/files/program_folders.h"
#include "core/files/text_file.h"
#include "core/items/list_file.h"
#include "core/searchpage/search_build.h"
#include "core/services/messages.h"
#include "core/site/site_items.h"
#include "core/site/site_scan.h"
#include "core/text/ascii.h"
#include "core/version.h"

namespace tolvane {
namespace {

// Every line on standard error starts with the program's name, so that it reads right among the
// lines of a make or CI log. Control characters (a file name may hold a line break) are written
// as escapes, so that each message stays one line behind its prefix.
void WriteErrorLine(std::ostream& errors, std::string_view text) {
    std::string line = "tolvane-build: ";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if (c == '\t') {
            line += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            line += "\\x";
            AppendHexByte(line, byte);
        } else {
            line += c;
        }
    }
    errors << line << '\n';
}

// What the command line says for an error: the text naming the file and the system's reason.
std::string ErrorLineText(const std::exception& error) {
    const auto* own = dynamic_cast<const Error*>(&error);
    return ErrorBoxText(own != nullptr ? own->Detailed() : std::string(error.what()));
}

// How many of the linked pages the build has read, on a terminal: one line, rewritten in place
// ("\r" and the new text), and cleared before any other line is written and when the build
// ends (at the latest when the line goes out of scope, an error unwinding the build), so that
// no message is ever mixed into it. It is rewritten only when the whole percent changes, a
// hundred times for the largest site, so that a terminal never slows the build down.
class ProgressLine {
  public:
    explicit ProgressLine(std::ostream& errors) : errors_(errors) {}
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine() { Clear(); }

    void PagesDone(int done, int total) {
        const auto percent = static_cast<int>(std::int64_t{done} * 100 / total);
        if (percent == shown_percent_) {
            return;
        }
        // The count only grows and the total stays, so that each text covers the one before.
        const std::string text = "tolvane-build: Reading pages: " + std::to_string(done) + " of " +
                                 std::to_string(total);
        errors_ << '\r' << text << std::flush;
        shown_width_ = static_cast<int>(text.size());
        shown_percent_ = percent;
    }

    // Blanks the line and leaves the cursor at its start, where the next line is written.
    void Clear() {
        if (shown_width_ == 0) {
            return;
        }
        errors_ << '\r' << std::setw(shown_width_) << "" << '\r' << std::flush;
        shown_width_ = 0;
        shown_percent_ = -1;
    }

  private:
    std::ostream& errors_;
    int shown_width_ = 0;
    int shown_percent_ = -1;
};

// The build's settings come from the command line; the notice goes to standard error, below
// the progress line; there is no export dialog and no browser view to show the page in.
class CommandLineHost : public BuildHost {
  public:
    CommandLineHost(const CommandLine& line, LineList tags, std::ostream& errors,
                    ProgressLine& progress)
        : line_(line), tags_(std::move(tags)), errors_(errors), progress_(progress) {}

    std::string PageTitle() const override { return line_.title; }
    std::string ButtonCaption() const override { return line_.button_caption; }
    LineList TagLines() const override { return tags_; }
    StyleChoice Style() const override { return line_.style; }
    void ShowNotice(std::string_view text) override {
        progress_.Clear();
        WriteErrorLine(errors_, text);
        notice_shown_ = true;
    }
    // The window's notice, followed by what failed and why.
    void StyleSheetFailed(const Error& cause) override {
        ShowNotice(std::string(SearchBuilder::kCssNotice) + " " + ErrorLineText(cause));
    }
    std::optional<std::string> ChooseExportFile() override { return std::nullopt; }
    void Navigate(const std::string&) override {}

    bool NoticeShown() const { return notice_shown_; }

  private:
    const CommandLine& line_;
    LineList tags_;
    std::ostream& errors_;
    ProgressLine& progress_;
    bool notice_shown_ = false;
};

std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// `text` and, when the system said why a standard stream failed (errno, set by the stream's
// own read or write), its reason.
std::string WithStreamReason(std::string text, int error_number) {
    return error_number == 0 ? text : text + ". " + SystemErrorText(error_number);
}

ListReading ReadStandardInput(std::istream& input) {
    std::string text;
    char block[1 << 16];
    errno = 0;
    while (input.read(block, sizeof block) || input.gcount() > 0) {
        text.append(block, static_cast<std::size_t>(input.gcount()));
        if (text.size() > kMaxUnsizedFileBytes) {
            throw Error("Cannot read the item list from standard input. It gave more than " +
                        std::to_string(kMaxUnsizedFileBytes >> 20) + " MiB without an end");
        }
    }
    if (input.bad()) {
        throw Error(WithStreamReason("Cannot read the item list from standard input", errno));
    }
    return ReadListBytes(ByteBlock::CopyOf(text), "standard input");
}

ListReading ReadListArgument(const CommandLine& line, std::istream& input) {
    if (line.list_file.empty()) {
        return {};
    }
    if (line.list_file == "-") {
        return ReadStandardInput(input);
    }
    return ReadListFile(line.list_file);
}

// The scan's pages after the list's items. Pages that could not be read, were over the reader's
// limits or were listed already are told on `errors`, each skipped page on a line of its own,
// then the window's count line; they fail nothing. A site whose pages the output folder would
// hold is refused. Returns the file of each scanned page by its link, which the full text reads
// whatever the links look like.
std::unordered_map<std::string, std::string> AddScannedPages(const CommandLine& line,
                                                             std::ostream& errors,
                                                             ItemList& items) {
    SiteScanner scanner(line.link_prefix);
    scanner.ScanFolder(*line.site_folder);
    const std::string output = line.output_folder.empty() ? "." : line.output_folder;
    if (scanner.HoldsScannedPages(output)) {
        const std::string site = WithoutTrailingSeparators(*line.site_folder);
        const std::string shown = WithoutTrailingSeparators(AbsolutePath(output));
        throw Error("Cannot write the search page into \"" + shown +
                    "\": it holds the pages of the site it lists. Write it into \"" + site + "/" +
                    std::string(kExportFolderName) + "\" instead");
    }
    for (const std::string& skipped : scanner.SkippedPages()) {
        WriteErrorLine(errors, ErrorBoxText(skipped));
    }
    // A folder without a web page is most likely the wrong folder: an empty search page would
    // only hide that.
    if (scanner.Pages().empty()) {
        throw Error("No web page (.html, .htm, .shtml, .xhtml) to list was found below \"" +
                    *line.site_folder + "\": nothing was built");
    }
    const PagesAdded added = AddPagesToList(items, scanner.Pages());
    if (added.already_listed > 0 || scanner.UnreadableCount() > 0) {
        WriteErrorLine(errors, ScanReportText(added, scanner.UnreadableCount()));
    }
    std::unordered_map<std::string, std::string> path_by_link;
    for (std::size_t i = 0; i < scanner.Pages().size(); ++i) {
        path_by_link.emplace(ItemList::StoredLink(scanner.Pages()[i].link), scanner.PagePaths()[i]);
    }
    return path_by_link;
}

// The items the page is built from: the list's, then the site's pages. A list that a NUL byte
// cuts short is refused before anything is written, so that the former page stays whole.
// Returns the scanned pages' files by their links.
std::unordered_map<std::string, std::string> ReadItems(const CommandLine& line, std::istream& input,
                                                       std::ostream& errors, ItemList& items) {
    ListReading reading = ReadListArgument(line, input);
    if (!reading.notice.empty()) {
        throw Error(reading.notice + " Nothing was built");
    }
    items.SetItemLines(std::move(reading.lines));
    std::unordered_map<std::string, std::string> scanned;
    if (line.site_folder) {
        scanned = AddScannedPages(line, errors, items);
    }
    if (line.saved_list_file) {
        SaveList(items, *line.saved_list_file);
    }
    return scanned;
}

// The linked pages that were left out or could not be read, each on a line of its own, then the
// pages read and skipped: "Read 530 pages of the site folder "/srv/site"; skipped 2.". Those are
// searched by their captions alone and fail nothing.
void TellSkippedPages(const PagesReport& report, std::ostream& errors) {
    if (report.skipped.empty()) {
        return;
    }
    for (const auto& [path, reason] : report.skipped) {
        WriteErrorLine(errors, ErrorBoxText(reason));
    }
    const std::string pages = report.read == 1 ? " page" : " pages";
    WriteErrorLine(errors, "Read " + std::to_string(report.read) + pages +
                               " of the site folder \"" + report.site_folder + "\"; skipped " +
                               std::to_string(report.skipped.size()) + ".");
}

int Build(const CommandLine& line, const std::string& program_folder, std::istream& input,
          std::ostream& errors, bool errors_on_terminal) {
    ItemList items;
    std::unordered_map<std::string, std::string> scanned = ReadItems(line, input, errors, items);
    LineList tags = line.tags_file ? ReadLines(*line.tags_file) : LineList{kDefaultTagLine};

    const std::string target = WithSeparator(line.output_folder);
    MakeFolderPath(target);
    ProgressLine progress(errors);
    CommandLineHost host(line, std::move(tags), errors, progress);
    SearchBuilder builder(program_folder, items, host);
    if (errors_on_terminal) {
        BuildProgress shown;
        shown.pages_done = [&progress](int done, int total) { progress.PagesDone(done, total); };
        builder.SetProgress(std::move(shown));
    }
    if (line.data_folder) {
        builder.SetDataFolder(WithSeparator(*line.data_folder));
    }
    if (line.captions_only) {
        builder.SetPageTextReaders(nullptr);
    }
    builder.SetScannedPages(std::move(scanned));
    if (line.published_folder || line.site_folder) {
        builder.SetSiteFolder(WithSeparator(line.published_folder.value_or(*line.site_folder)));
    }
    builder.SetReadClosedPages(line.read_closed_pages);
    if (line.use_page_cache) {
        builder.SetPageTextCacheFolder(ProgramCacheFolder());
    }
    builder.BuildSearchFiles(target);
    progress.Clear();
    TellSkippedPages(builder.LastPagesReport(), errors);
    return host.NoticeShown() ? kExitFailed : kExitBuilt;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments, const std::string& program_folder,
                   std::istream& input, std::ostream& output, std::ostream& errors,
                   bool errors_on_terminal) {
    CommandLine line;
    try {
        line = ParseCommandLine(arguments);
    } catch (const UsageError& error) {
        WriteErrorLine(errors, std::string(error.what()) + " (see tolvane-build --help)");
        return kExitBadUsage;
    }
    if (line.show_help || line.show_version) {
        errno = 0;
        if (line.show_help) {
            output << HelpText();
        } else {
            output << "tolvane-build " << kVersion << '\n';
        }
        // Text that never arrived (standard output on a full disk, say) is no success.
        if (!output.flush()) {
            WriteErrorLine(
                errors, ErrorBoxText(WithStreamReason("Cannot write to standard output", errno)));
            return kExitFailed;
        }
        return kExitBuilt;
    }
    try {
        return Build(line, program_folder, input, errors, errors_on_terminal);
    } catch (const std::bad_alloc&) {
        WriteErrorLine(errors, "Out of memory: the input is too large for this machine.");
        return kExitFailed;
    } catch (const std::exception& error) {
        WriteErrorLine(errors, ErrorLineText(error));
        return kExitFailed;
    }
}

}  // namespace tolvane
